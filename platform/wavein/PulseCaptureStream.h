// A PulseAudio record stream feeding a SampleHandoff: mono signed 16-bit
// little-endian at exactly the requested rate (the server resamples), with
// fragments no longer than the buffer being filled, so a block can reach the
// window soon after its last sample was captured.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/wavein/PulseConnection.h"
#include "platform/wavein/SampleHandoff.h"

class PulseCaptureStream {
 public:
  // Window thread. `sourceName` null means the server's default source.
  // `wake` is called on the loop thread whenever the handoff asks for it; it
  // must only post. Null when the server refuses the stream or does not
  // answer by `deadline`.
  static std::unique_ptr<PulseCaptureStream> Open(std::shared_ptr<PulseConnection> connection,
                                                  const char* sourceName,
                                                  std::uint32_t sampleRateHz,
                                                  SampleHandoff& handoff,
                                                  std::function<void()> wake, pa_usec_t deadline);
  // Window thread. No callback runs once this returns; never waits on the
  // server.
  ~PulseCaptureStream();
  PulseCaptureStream(const PulseCaptureStream&) = delete;
  PulseCaptureStream& operator=(const PulseCaptureStream&) = delete;

  // Window thread. Asks the server for fragments of `bytes`, the length of
  // the buffer the stream fills next; does nothing when already asked. Does
  // not wait for the answer.
  void FitFragment(std::uint32_t bytes);

  // Window thread. Pauses recording (the server then counts the source as
  // unused), or resumes it with what the server recorded after the pause
  // only. Does not wait for the answer.
  void Cork(bool corked);

  struct Timing {
    std::int64_t latencyUs;       // capture latency the server reports
    std::uint32_t fragmentBytes;  // fragment size the server granted
  };
  // Window thread. Nothing while the server has not reported timing yet.
  std::optional<Timing> CurrentTiming();

 private:
  PulseCaptureStream(std::shared_ptr<PulseConnection> connection, SampleHandoff& handoff,
                     std::function<void()> wake);
  // Loop thread, all four.
  static void OnRead(pa_stream* stream, std::size_t bytes, void* self);
  static void OnStateChanged(pa_stream* stream, void* self);
  static void OnOverflow(pa_stream* stream, void* self);
  static void OnSuspended(pa_stream* stream, void* self);

  std::shared_ptr<PulseConnection> connection_;
  SampleHandoff& handoff_;
  const std::function<void()> wake_;
  pulse::StreamPtr stream_;
  std::uint32_t fragmentBytes_ = 0;  // last asked for; 0: the server's choice
};
