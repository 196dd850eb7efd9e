// Owning handles for PulseAudio client objects, and a scoped lock of the
// threaded main loop.
#pragma once

#include <pulse/pulseaudio.h>

#include <memory>

namespace pulse {

struct LoopDeleter {
  void operator()(pa_threaded_mainloop* loop) const {
    pa_threaded_mainloop_stop(loop);  // joins the loop thread if it runs
    pa_threaded_mainloop_free(loop);
  }
};
struct ContextDeleter {
  void operator()(pa_context* context) const { pa_context_unref(context); }
};
struct StreamDeleter {
  void operator()(pa_stream* stream) const { pa_stream_unref(stream); }
};
struct OperationDeleter {
  void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};
struct ProplistDeleter {
  void operator()(pa_proplist* list) const { pa_proplist_free(list); }
};

using LoopPtr = std::unique_ptr<pa_threaded_mainloop, LoopDeleter>;
using ContextPtr = std::unique_ptr<pa_context, ContextDeleter>;
using StreamPtr = std::unique_ptr<pa_stream, StreamDeleter>;
using OperationPtr = std::unique_ptr<pa_operation, OperationDeleter>;
using ProplistPtr = std::unique_ptr<pa_proplist, ProplistDeleter>;

// Holds the main loop's lock for a scope. Never taken on the loop thread
// itself: callbacks already run under it.
class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// A point in time on the client library's monotonic clock, `ms` from now.
inline pa_usec_t DeadlineIn(long ms) {
  return pa_rtclock_now() + static_cast<pa_usec_t>(ms) * PA_USEC_PER_MSEC;
}

}  // namespace pulse
