// One whole update of the analyser, as the block handler makes it: the copy
// of the newest samples out of the device's history, the window, the
// transform, the levels (and at 1 s the averaging in power), and the
// columns on the log axis, at each length at 44100/s. The budget at 65536
// points: 20 updates a second in 3 % of a core, 1.5 ms per update.
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "capture/SpectrumAnalyser.h"
#include "platform/wavein/SampleHistory.h"

namespace {

constexpr std::uint32_t kRate = 44100;

// A -6 dBFS 1 kHz tone over 16-bit rounding noise, a history's worth.
SampleHistory ToneHistory() {
  SampleHistory history;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> dither(-0.5, 0.5);
  std::vector<std::int16_t> samples(history.Capacity());
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const double x = 16384 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(n) / kRate);
    samples[n] = static_cast<std::int16_t>(std::lround(x + dither(random)));
  }
  history.Append(samples);
  return history;
}

// Each iteration is one update: every block is said to bring a history's
// worth of samples, so each is due.
void Update(benchmark::State& state) {
  const auto length = static_cast<std::uint8_t>(state.range(0));
  const auto averaging = static_cast<std::uint8_t>(state.range(1));
  const SampleHistory history = ToneHistory();
  SpectrumAnalyser analyser;
  analyser.Choose({1, length, 2, averaging});
  AnalysedBlock block;
  std::vector<std::int16_t> newest(256);
  history.CopyLatest(newest);
  block.newest = newest;
  block.captured = history.Capacity();
  block.history = &history;
  block.end = history.Total();
  const AnalysisBasis basis{kRate, "", 1};
  analyser.Take(basis, block);  // the transform, the window and the map, made once
  const std::uint64_t before = analyser.Updates();
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyser.Take(basis, block));
    benchmark::DoNotOptimize(analyser.ColumnLevels().data());
  }
  if (analyser.Updates() - before != static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("an update was skipped");
  state.counters["points"] = static_cast<double>(kLengthChoices[length]);
}

}  // namespace

// Arguments: the length's position (256 ... 65536) and the averaging's
// (0 none, 2 one second).
BENCHMARK(Update)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({4, 2})
    ->Apply(Configure);

BENCHMARK_MAIN();
