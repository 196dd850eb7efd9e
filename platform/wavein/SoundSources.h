// The sound server's sources, and the choice of the one device 0 records
// from. A wave input service that knows a server's sources offers this
// beside its devices; the program sees no server types through it.
#pragma once

#include <string>
#include <vector>

struct SourceInfo {
  std::string name;         // the server's name for it: what a choice remembers
  std::string description;  // what people read, such as "Monitor of Built-in Audio"
  bool monitor = false;     // it records what an output plays, not an input
};

class SoundSources {
 public:
  virtual ~SoundSources() = default;
  // The server's sources, inputs and monitors of outputs, in its own order;
  // none when it cannot be reached within a bounded wait (under a second).
  virtual std::vector<SourceInfo> List() = 0;
  // The source device 0 records from at its next open: a name from List, or
  // empty for the server's default. A source the server no longer has by
  // then means its default, with a line in the log.
  virtual void SetChosen(const std::string& name) = 0;
};
