// What the block benchmarks share: the blocks they show and how every case
// is repeated and reported.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

constexpr int kBenchBlockSamples = 256;

enum Signal { kQuietSine, kFullScaleNoise };

// A quiet sine keeps every row near the middle at the lowest gain; noise at
// full scale throws rows far off the screen at the highest. `seed` picks the
// noise.
inline std::array<std::int16_t, kBenchBlockSamples> MakeBlock(Signal signal, unsigned seed) {
  std::array<std::int16_t, kBenchBlockSamples> block{};
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-32768, 32767);
  for (int i = 0; i < kBenchBlockSamples; ++i) {
    // 1 kHz at 44100 samples per second, 5 % of full scale.
    block[static_cast<std::size_t>(i)] =
        signal == kQuietSine ? static_cast<std::int16_t>(
                                   1600.0 * std::sin(2 * std::numbers::pi * 1000.0 * i / 44100))
                             : static_cast<std::int16_t>(noise(random));
  }
  return block;
}

// The minimum beside the median: on a shared two-core machine other work
// inflates every repetition but the quietest.
inline void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}
