// The record stream: the only code that runs on PulseAudio's thread. It
// copies into the handoff and asks for a wake-up, nothing more.
#include "platform/wavein/PulseCaptureStream.h"

#include <span>

namespace {

// maxlength stays the server's choice; only the fragment size matters for a
// record stream. (uint32_t)-1 leaves a field to the server.
pa_buffer_attr RecordAttributes(std::uint32_t fragmentBytes) {
  constexpr auto kServersChoice = static_cast<std::uint32_t>(-1);
  return pa_buffer_attr{kServersChoice, kServersChoice, kServersChoice, kServersChoice,
                        fragmentBytes};
}

}  // namespace

PulseCaptureStream::PulseCaptureStream(std::shared_ptr<PulseConnection> connection,
                                       SampleHandoff& handoff, std::function<void()> wake)
    : connection_(std::move(connection)), handoff_(handoff), wake_(std::move(wake)) {}

std::unique_ptr<PulseCaptureStream> PulseCaptureStream::Open(
    std::shared_ptr<PulseConnection> connection, const char* sourceName, std::uint32_t sampleRateHz,
    SampleHandoff& handoff, std::function<void()> wake, pa_usec_t deadline) {
  std::unique_ptr<PulseCaptureStream> capture(
      new PulseCaptureStream(std::move(connection), handoff, std::move(wake)));
  PulseConnection& link = *capture->connection_;
  const pa_sample_spec format{PA_SAMPLE_S16LE, sampleRateHz, 1};
  if (!pa_sample_spec_valid(&format)) return nullptr;
  pa_channel_map mono;
  pa_channel_map_init_mono(&mono);
  const pulse::ProplistPtr properties(pa_proplist_new());
  pa_proplist_sets(properties.get(), PA_PROP_MEDIA_ROLE, "production");
  pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME, "tarvisk");

  bool ready = false;
  {
    const pulse::LoopLock lock(link.Loop());
    if (pa_context_get_state(link.Context()) != PA_CONTEXT_READY) return nullptr;
    capture->stream_.reset(
        pa_stream_new_with_proplist(link.Context(), "Tarvisk", &format, &mono, properties.get()));
    pa_stream* stream = capture->stream_.get();
    if (!stream) return nullptr;
    pa_stream_set_state_callback(stream, OnStateChanged, capture.get());
    pa_stream_set_read_callback(stream, OnRead, capture.get());
    pa_stream_set_overflow_callback(stream, OnOverflow, capture.get());
    pa_stream_set_suspended_callback(stream, OnSuspended, capture.get());

    // The fragment follows the first buffer queued (FitFragment), which
    // comes before input starts.
    const pa_buffer_attr attributes = RecordAttributes(static_cast<std::uint32_t>(-1));
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(stream, sourceName, &attributes, flags) == 0) {
      link.WaitLocked(
          [stream] {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
          },
          deadline);
      ready = pa_stream_get_state(stream) == PA_STREAM_READY;
      // The callback tells changes only: a source suspended already (by a
      // program holding the sound card) is told here.
      if (ready && pa_stream_is_suspended(stream) == 1) handoff.NoteSuspended(true);
    }
  }
  if (!ready) return nullptr;  // the destructor detaches the half-made stream
  return capture;
}

PulseCaptureStream::~PulseCaptureStream() {
  if (stream_) {
    const pulse::LoopLock lock(connection_->Loop());
    pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_read_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_overflow_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_suspended_callback(stream_.get(), nullptr, nullptr);
    if (pa_stream_get_state(stream_.get()) != PA_STREAM_UNCONNECTED) {
      pa_stream_disconnect(stream_.get());
    }
    stream_.reset();
  }
  // Dropping the last reference to the connection stops its loop thread,
  // which must happen outside the loop's lock.
  connection_.reset();
}

void PulseCaptureStream::OnRead(pa_stream* stream, std::size_t, void* self) {
  auto* capture = static_cast<PulseCaptureStream*>(self);
  const auto now = SampleHandoff::Clock::now();
  while (pa_stream_readable_size(stream) > 0) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
    // No data but a length is a hole in the stream: samples the server lost.
    const bool wake =
        data ? capture->handoff_.Append(std::span(static_cast<const std::byte*>(data), bytes), now)
             : capture->handoff_.NoteLoss(bytes);
    pa_stream_drop(stream);
    if (wake) capture->wake_();
  }
}

void PulseCaptureStream::OnStateChanged(pa_stream* stream, void* self) {
  auto* capture = static_cast<PulseCaptureStream*>(self);
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && capture->handoff_.NoteFailure()) {
    capture->wake_();
  }
  capture->connection_->Signal();
}

void PulseCaptureStream::OnOverflow(pa_stream*, void* self) {
  auto* capture = static_cast<PulseCaptureStream*>(self);
  if (capture->handoff_.NoteLoss()) capture->wake_();
}

void PulseCaptureStream::OnSuspended(pa_stream* stream, void* self) {
  auto* capture = static_cast<PulseCaptureStream*>(self);
  if (capture->handoff_.NoteSuspended(pa_stream_is_suspended(stream) == 1)) capture->wake_();
}

void PulseCaptureStream::FitFragment(std::uint32_t bytes) {
  if (bytes == 0 || bytes == fragmentBytes_) return;
  const pulse::LoopLock lock(connection_->Loop());
  if (!stream_ || pa_stream_get_state(stream_.get()) != PA_STREAM_READY) return;
  const pa_buffer_attr attributes = RecordAttributes(bytes);
  if (pa_operation* asked =
          pa_stream_set_buffer_attr(stream_.get(), &attributes, nullptr, nullptr)) {
    pa_operation_unref(asked);
    fragmentBytes_ = bytes;
  }
}

void PulseCaptureStream::Cork(bool corked) {
  const pulse::LoopLock lock(connection_->Loop());
  if (!stream_ || pa_stream_get_state(stream_.get()) != PA_STREAM_READY) return;
  // The server keeps what it recorded since its last fragment went out, and
  // would send it first after the cork: the start of a new stretch joined
  // to the end of the old one. Dropped instead.
  if (!corked) {
    if (pa_operation* flushed = pa_stream_flush(stream_.get(), nullptr, nullptr)) {
      pa_operation_unref(flushed);
    }
  }
  if (pa_operation* asked = pa_stream_cork(stream_.get(), corked ? 1 : 0, nullptr, nullptr)) {
    pa_operation_unref(asked);
  }
}

std::optional<PulseCaptureStream::Timing> PulseCaptureStream::CurrentTiming() {
  const pulse::LoopLock lock(connection_->Loop());
  if (!stream_ || pa_stream_get_state(stream_.get()) != PA_STREAM_READY) return std::nullopt;
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(stream_.get(), &latency, &negative) < 0) return std::nullopt;
  const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_.get());
  const auto latencyUs = static_cast<std::int64_t>(latency);
  return Timing{negative ? -latencyUs : latencyUs, granted ? granted->fragsize : 0};
}
