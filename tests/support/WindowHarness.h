// Tarvisk's main window as every window test and benchmark sets it up: from
// the instrument's initial state, on the wave input service given, with each
// message box handed to a hook instead of shown, and settings kept apart
// from the user's. When it ends, the window is
// switched off as the power button does, deleted with every notification
// still posted to it, and the memory the device kept is released, so that
// the leak and double-release counts it reports see only real faults.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/wavein/Message.h"

class WaveInService;

struct ShownBox {
  QString text;
  QString caption;
  std::uint32_t flags;
};

class WindowHarness {
 public:
  struct Hooks {
    std::function<void(const ShownBox&)> onBox;              // runs inside the box's own event loop
    std::function<void(const TMessage&)> onDefaultDispatch;  // a message handled in full
  };
  struct EndReport {
    std::ptrdiff_t leakedBlocks;   // global-memory blocks live now, not before
    std::size_t rejectedReleases;  // releases of a block that was not live
  };

  // `service` becomes the wave input service while the window lives (null:
  // leave it as it is). MainForm and Application are set.
  WindowHarness(WaveInService* service, Hooks hooks);
  ~WindowHarness();
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  // Ends the window now rather than at destruction, and reports.
  EndReport End();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;  // null once ended
};
