// Connecting to the PulseAudio server and asking it for its sources.
#include "platform/wavein/PulseConnection.h"

namespace {

struct Listing {
  explicit Listing(PulseConnection* owner) : connection(owner) {}
  PulseConnection* connection;
  std::vector<SourceInfo> sources;
  bool done = false;
  bool failed = false;
};

// Loop thread.
void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* user) {
  auto* listing = static_cast<Listing*>(user);
  if (eol != 0) {
    listing->done = true;
    listing->failed = eol < 0;
    listing->connection->Signal();
    return;
  }
  if (info && info->name) {
    listing->sources.push_back(SourceInfo{info->name, info->description ? info->description : "",
                                          info->monitor_of_sink != PA_INVALID_INDEX});
  }
}

}  // namespace

std::shared_ptr<PulseConnection> PulseConnection::Connect(pa_usec_t deadline) {
  std::shared_ptr<PulseConnection> connection(new PulseConnection);
  connection->loop_.reset(pa_threaded_mainloop_new());
  if (!connection->loop_) return nullptr;
  pa_threaded_mainloop_set_name(connection->Loop(), "tarvisk-pulse");
  // Locking once before the loop thread exists makes this thread the one
  // that runs the client library's lazy one-time set-up of thread identity,
  // so it is ordered before the thread's start. Otherwise the loop thread may
  // do it, published through atomics ThreadSanitizer cannot see.
  { const pulse::LoopLock warmUp(connection->Loop()); }

  // Named so that desktop sound settings list the program by name.
  const pulse::ProplistPtr properties(pa_proplist_new());
  pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_NAME, "Tarvisk");
  pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME, "tarvisk");
  connection->context_.reset(pa_context_new_with_proplist(
      pa_threaded_mainloop_get_api(connection->Loop()), "Tarvisk", properties.get()));
  if (!connection->context_) return nullptr;
  pa_context_set_state_callback(connection->Context(), OnStateChanged, connection.get());

  // Never spawn a server: no server means no devices.
  if (pa_context_connect(connection->Context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return nullptr;
  }
  if (pa_threaded_mainloop_start(connection->Loop()) < 0) return nullptr;

  const pulse::LoopLock lock(connection->Loop());
  pa_context* context = connection->Context();
  const bool settled = connection->WaitLocked(
      [context] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
      },
      deadline);
  if (!settled || pa_context_get_state(context) != PA_CONTEXT_READY) return nullptr;
  return connection;
}

PulseConnection::~PulseConnection() {
  if (context_ && loop_) {
    const pulse::LoopLock lock(loop_.get());
    pa_context_set_state_callback(context_.get(), nullptr, nullptr);
    pa_context_disconnect(context_.get());
  }
  if (loop_) pa_threaded_mainloop_stop(loop_.get());
  context_.reset();
  loop_.reset();
}

void PulseConnection::OnStateChanged(pa_context*, void* self) {
  static_cast<PulseConnection*>(self)->Signal();
}

bool PulseConnection::Ready() {
  const pulse::LoopLock lock(Loop());
  return pa_context_get_state(Context()) == PA_CONTEXT_READY;
}

std::optional<std::vector<SourceInfo>> PulseConnection::Sources(pa_usec_t deadline) {
  const pulse::LoopLock lock(Loop());
  if (pa_context_get_state(Context()) != PA_CONTEXT_READY) return std::nullopt;
  Listing listing(this);
  const pulse::OperationPtr operation(
      pa_context_get_source_info_list(Context(), OnSourceInfo, &listing));
  if (!operation) return std::nullopt;
  pa_context* context = Context();
  WaitLocked([&] { return listing.done || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); },
             deadline);
  if (!listing.done) {
    // The listing lives on this stack frame: no callback may reach it later.
    pa_operation_cancel(operation.get());
    return std::nullopt;
  }
  if (listing.failed) return std::nullopt;
  return std::move(listing.sources);
}

bool PulseConnection::WaitLocked(const std::function<bool()>& done, pa_usec_t deadline) {
  if (done()) return true;
  if (pa_rtclock_now() >= deadline) return false;
  struct Alarm {
    PulseConnection* connection;
    bool rang;
  } alarm{this, false};
  pa_time_event* timer = pa_context_rttime_new(
      Context(), deadline,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
        auto* alarm = static_cast<Alarm*>(user);  // loop thread
        alarm->rang = true;
        alarm->connection->Signal();
      },
      &alarm);
  if (!timer) return done();
  while (!done() && !alarm.rang) pa_threaded_mainloop_wait(Loop());
  pa_threaded_mainloop_get_api(Loop())->time_free(timer);
  return done();
}
