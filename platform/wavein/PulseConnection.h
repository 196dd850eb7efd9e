// One connection to the PulseAudio server: a threaded main loop with its
// context, connected with a deadline so that a missing or stalled server
// costs a bounded wait, never a hang. Capture streams share it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/wavein/PulseHandles.h"
#include "platform/wavein/SoundSources.h"

class PulseConnection {
 public:
  // Window thread. Null when the server does not answer by `deadline`.
  static std::shared_ptr<PulseConnection> Connect(pa_usec_t deadline);
  // Window thread (or whichever drops the last reference). Stops the loop
  // thread; does not wait on the server.
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Window thread, loop unlocked. The context is still connected.
  bool Ready();
  // Window thread, loop unlocked. The server's sources in its own order, or
  // nothing when it does not answer by `deadline`.
  std::optional<std::vector<SourceInfo>> Sources(pa_usec_t deadline);

  pa_threaded_mainloop* Loop() const { return loop_.get(); }
  pa_context* Context() const { return context_.get(); }

  // Window thread, loop locked. Waits until done() holds or the deadline
  // passes; returns done(). Callbacks that can make done() true must call
  // Signal.
  bool WaitLocked(const std::function<bool()>& done, pa_usec_t deadline);
  // Loop thread (inside a callback). Wakes WaitLocked.
  void Signal() { pa_threaded_mainloop_signal(loop_.get(), 0); }

 private:
  PulseConnection() = default;
  static void OnStateChanged(pa_context* context, void* self);  // loop thread

  // The context is released before the loop that serves it.
  pulse::LoopPtr loop_;
  pulse::ContextPtr context_;
};
