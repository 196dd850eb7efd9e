// A sound server of the test's own: a mono null sink whose monitor is the
// default source, in a fresh temporary HOME and runtime directory, so a test
// never depends on (or disturbs) a session's sound server. The server is
// pulseaudio, or PipeWire with its PulseAudio side when the environment
// says TARVISK_TEST_SOUND_SERVER=pipewire; either way clients reach it the
// same way. While it lives the test process's client environment points at
// it. It can play a tone into the sink, and be frozen, killed or restarted
// mid-test. Its daemons and tones run above ordinary programs, as a
// desktop's sound server and a sound card do. Everything it started is
// stopped by process id when it goes, also when the test fails.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PrivatePulse {
 public:
  // Starts the server and waits until it answers (20 s at most).
  PrivatePulse();
  ~PrivatePulse();
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  // The server answered; otherwise Error() says why.
  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }
  // The server's own logs, for a failing test's message.
  std::string Log() const;
  // Which daemon ended by itself, how, and the server's logs; empty while
  // every daemon runs. Kill() and Restart() end them on purpose, which is
  // not a death. Once told, a death stays told: a test checks this to stop
  // waiting at once for what a dead server will never do.
  const std::string& Death();
  // Which server runs: "pulseaudio" or "pipewire".
  const std::string& Name() const { return name_; }

  // Plays a sine of `frequencyHz` at half scale into the sink for `seconds`,
  // through a low-latency client that keeps the null sink rendering
  // steadily. Replaces a tone already playing.
  bool PlayTone(int frequencyHz, int seconds);
  // The same for a frequency that is not a whole number of hertz.
  bool PlayTone(double frequencyHz, int seconds);
  // The same into the sink named, beside the tone PlayTone plays; replaces a
  // tone already playing into that sink.
  bool PlayToneInto(const std::string& sink, double frequencyHz, int seconds);
  // Plays `samples` once, at `rateHz`, into the sink named, beside the
  // tones; replaces what plays into that sink already. The player keeps a
  // second's worth ahead, so a loaded machine seldom starves it.
  bool PlaySamplesInto(const std::string& sink, int rateHz, std::span<const std::int16_t> samples);
  void StopTone();  // every tone and every player of samples

  // Records `source` at `rateHz` with a client of its own (parec), a
  // witness of what the server delivers to any client, until Recording()
  // ends it; replaces a recording of that source. Does not wait for the
  // recording to begin.
  bool RecordFrom(const std::string& source, int rateHz);
  // Samples recorded from `source` so far.
  std::size_t RecordedSamples(const std::string& source) const;
  // Ends the recording of `source`; its samples.
  std::vector<std::int16_t> Recording(const std::string& source);

  // Adds a mono null sink, like the first one but at `rateHz`, and waits
  // until the server lists it; the server describes its monitor as
  // "Monitor of <description>". `properties` are more of its properties,
  // "key=value" separated by spaces. The index of its module, for
  // unload-module.
  std::optional<int> AddSink(const std::string& name, const std::string& description,
                             const std::string& properties = "", int rateHz = 44100);

  // PipeWire runs every graph at `rateHz`, whatever its streams ask for;
  // 0 lets the graph of each sink run at the sink's rate, which lets
  // several rates be recorded exactly at once (the rates the time base
  // offers are allowed). From the start every graph runs at 44100, the
  // sink's and the tones' rate. pulseaudio's sinks always run at their own
  // rate: nothing to do.
  bool ForceGraphRate(int rateHz);
  // Unloads `module` (an index, or a module's name for every module of that
  // name) and waits until the server lists neither the sink `name` nor its
  // monitor.
  bool RemoveSink(const std::string& module, const std::string& name);
  // Makes `name` the default source and waits until the server says so.
  bool SetDefaultSource(const std::string& name);

  void Freeze();  // SIGSTOP: the server stalls, sockets stay open
  void Thaw();    // SIGCONT
  void Kill();    // SIGKILL and reap: the server vanishes
  // Starts the server again in the same runtime directory, as a sound
  // system that comes back: clients find it at the same address, with the
  // same sink. Kills a server still running first. Returns Ready().
  bool Restart();

  // Moves the recording stream `sourceOutput` (its index) to the source
  // named, as a user does in a mixer, and waits until the server lists it
  // there.
  bool MoveSourceOutput(const std::string& sourceOutput, const std::string& source);

  // The state the server lists for `source`: RUNNING, IDLE, SUSPENDED;
  // empty when it lists no such source.
  std::string SourceState(const std::string& source);

  // Runs `pasuspender -- sleep <seconds>` in the background, as a program
  // that takes the sound card for itself does: meanwhile the server
  // suspends every sink and source (PulseAudio; PipeWire ignores it).
  bool SuspendAll(int seconds);

  // Runs pactl against the server; its standard output when it succeeds.
  // What a command changes may show only after it has returned (PipeWire
  // carries much of it out later): wait for the effect, never assume it.
  std::optional<std::string> Pactl(std::vector<std::string> arguments);

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  // Starts every daemon of the server and waits until it answers.
  bool Start();
  bool StartPulseAudio(Deadline deadline);
  bool StartPipeWire(Deadline deadline);  // PipeWireServer.cpp
  bool ForcePipeWireRate(int rateHz);     // PipeWireServer.cpp
  bool StartDaemon(std::vector<std::string> argv);
  // Polls `done` until it holds; fails, saying what was awaited in Error(),
  // when the deadline passes first or a daemon exits meanwhile. Every change
  // made through pactl is waited for so: PipeWire carries much of it out
  // after pactl has returned.
  bool WaitFor(const std::string& what, const std::function<bool()>& done, Deadline deadline);
  bool Answers();  // pactl info succeeds
  bool WaitForDefaultSource(const std::string& name, Deadline deadline);
  // `pactl list short <kind>` names `name` ("sinks", "sources").
  bool Lists(const std::string& kind, const std::string& name);

  std::string name_;
  std::string dir_;  // temporary root holding home/, run/, and the logs
  std::vector<std::string> daemonEnvironment_;
  struct Daemon {
    std::string name;  // its program, and its log's name
    pid_t pid = -1;
  };
  std::vector<Daemon> daemons_;  // in the order started
  std::string death_;
  // A tone: its generator and the player that feeds it to a sink.
  struct Tone {
    pid_t source = -1;
    pid_t player = -1;
  };
  bool StartTone(Tone& tone, const std::string& sink, double frequencyHz, int seconds);
  void StopTone(Tone& tone);

  pid_t suspender_ = -1;                    // SuspendAll's pasuspender
  Tone tone_;                               // into the default sink
  std::map<std::string, Tone> sinkTones_;   // into the sinks named
  std::map<std::string, pid_t> recorders_;  // by source
  bool ready_ = false;
  std::string error_;
  // The client environment before we changed it; restored at the end.
  bool hadRuntimeDir_ = false, hadServer_ = false;
  std::string oldRuntimeDir_, oldServer_;
};
