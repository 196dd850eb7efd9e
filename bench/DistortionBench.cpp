// One distortion measurement of 16384 samples at 44100/s: a -3 dBFS tone
// with harmonics and noise, as the readouts would measure a few times a
// second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "analysis/distortion/DistortionMeter.h"
#include "tests/support/DistortedTone.h"

namespace {

void BM_DistortionMeasure(benchmark::State& state) {
  DistortionMeter meter;
  std::mt19937 random(42);
  const std::vector<std::int16_t> samples =
      Render({997.0, -3.0, {-60.0, -70.0, -80.0, -90.0}, 3.0}, 44100, meter.Length(), random);
  for (auto _ : state) {
    DistortionReadout readout = meter.Measure(samples, 44100);
    benchmark::DoNotOptimize(readout);
  }
}
BENCHMARK(BM_DistortionMeasure)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
