// Measures the wave input service as the capture cycle uses it: one block
// buffer requeued on every notification, for ten seconds per rate. Prints
// the interval between notifications on the window thread (median, worst)
// and the capture latency the server reports for the stream. Runs against a
// private PulseAudio server playing a tone, or with --session against the
// session's own server.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/wavein/PulseWaveIn.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/MonoFormat.h"
#include "tests/support/PrivatePulse.h"

namespace {

constexpr int kSeconds = 10;

// Times are in milliseconds. blocks counts arrivals, one more than the intervals behind the other
// figures, and fragmentBytes keeps the last reading taken.
struct Figures {
  double medianMs, p99Ms, worstMs, meanMs;
  std::size_t blocks;
  double latencyMedianMs, latencyWorstMs;
  std::uint32_t fragmentBytes;
};

// Takes a copy, so the caller's order survives the sort. An even count gives the upper of the
// middle two: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// Opens a stream, lets it settle, then records when each notification arrives while a timer
// samples the latency. False when the device does not open or fewer than two blocks arrive while
// measuring.
bool Measure(PulseWaveInService& service, DWORD rateHz, Figures& figures) {
  std::array<std::int16_t, 256> samples{};
  // 512 bytes hold the 256 two-byte samples. Both objects have to stay in place until the header
  // is unprepared, as the one buffer is queued again and again.
  WAVEHDR header{reinterpret_cast<char*>(samples.data()), 512, 0, 0, 0, 0, 0, 0};
  const WAVEFORMATEX format = MonoFormat(rateHz);
  MessageRecorder window;
  HWAVEIN handle = 0;
  if (service.Open(&handle, 0, &format, &window, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
    return false;
  }
  QElapsedTimer clock;
  std::vector<double> arrivalsMs;
  bool measuring = false;
  // The arrival is noted before the requeue, so the cost of requeueing does not count in its own
  // timestamp.
  window.onMessage = [&](const TMessage&) {
    if (measuring) arrivalsMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    service.AddBuffer(handle, &header, sizeof header);
    service.Start(handle);
  };
  service.PrepareHeader(handle, &header, sizeof header);
  service.AddBuffer(handle, &header, sizeof header);
  service.Start(handle);
  // The first blocks of a new stream come late while the server settles.
  RunEventsUntil([&] { return window.messages.size() >= 20; }, std::chrono::seconds(5));
  RunEventsFor(std::chrono::seconds(1));

  std::vector<double> latenciesMs;
  QTimer sampler;
  // Every 250 ms for ten seconds makes about 40 readings; one without timing is skipped.
  sampler.callOnTimeout(&window, [&] {
    if (const auto timing = service.StreamTiming(handle)) {
      latenciesMs.push_back(static_cast<double>(timing->latencyUs) / 1000.0);
      figures.fragmentBytes = timing->fragmentBytes;
    }
  });
  sampler.start(250);
  // No events run between this and the clock's start, so no arrival is read from a clock not yet
  // started.
  measuring = true;
  clock.start();
  RunEventsFor(std::chrono::seconds(kSeconds));
  measuring = false;
  sampler.stop();
  // Cleared before the reset, which hands queued buffers back: the handler would queue the block
  // again just as it is to be unprepared.
  window.onMessage = nullptr;
  service.Reset(handle);
  service.UnprepareHeader(handle, &header, sizeof header);
  service.Close(handle);

  std::vector<double> intervals;
  for (std::size_t i = 1; i < arrivalsMs.size(); ++i)
    intervals.push_back(arrivalsMs[i] - arrivalsMs[i - 1]);
  if (intervals.empty()) return false;
  figures.blocks = arrivalsMs.size();
  figures.medianMs = Median(intervals);
  figures.worstMs = *std::ranges::max_element(intervals);
  std::ranges::sort(intervals);
  // Needs the sorted order. 1722 intervals give index 1704, and a single one gives index 0, so the
  // index stays in range.
  figures.p99Ms = intervals[intervals.size() * 99 / 100];
  // The intervals add up to the last arrival minus the first.
  figures.meanMs = (arrivalsMs.back() - arrivalsMs.front()) / static_cast<double>(intervals.size());
  figures.latencyMedianMs = Median(latenciesMs);
  figures.latencyWorstMs = latenciesMs.empty() ? 0 : *std::ranges::max_element(latenciesMs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool session = argc > 1 && std::strcmp(argv[1], "--session") == 0;
  std::unique_ptr<PrivatePulse> server;
  if (!session) {
    server = std::make_unique<PrivatePulse>();
    // 40 s of tone outlasts both rates, each taking at most about 16 s: 5 to settle, 1 more, 10
    // measured.
    if (!server->Ready() || !server->PlayTone(1000, 2 * (kSeconds + 10))) {
      std::fprintf(stderr, "no private server: %s\n", server->Error().c_str());
      return 1;
    }
  }
  PulseWaveInService service;
  std::printf(
      "rate/s  block ms  blocks  interval median  p99     worst   mean    latency median  worst  "
      "fragment\n");
  for (const DWORD rateHz : {44100U, 6000U}) {
    // Zeroed for each rate, so a stream that reports no timing prints a fragment of 0.
    Figures figures{};
    if (!Measure(service, rateHz, figures)) {
      std::fprintf(stderr, "no capture at %u samples/s\n", rateHz);
      return 1;
    }
    std::printf("%6u  %8.2f  %6zu  %15.2f  %6.2f  %6.2f  %6.2f  %14.2f  %5.2f  %8u\n", rateHz,
                256000.0 / rateHz, figures.blocks, figures.medianMs, figures.p99Ms, figures.worstMs,
                figures.meanMs, figures.latencyMedianMs, figures.latencyWorstMs,
                figures.fragmentBytes);
  }
  return 0;
}
