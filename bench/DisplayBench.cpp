// Cost of showing one block: ClearScreen then DrawTrace on the 256x177
// screen. A quiet sine at the lowest gain keeps every row near the middle;
// full-scale noise at the highest gain puts rows some 290 000 pixels above
// and below the screen, so about half the segments cross it from edge to
// edge. The two should cost about the same.
//
// Each runs on the picture layout a plain 256-pixel-wide image has (rows
// 1024 bytes apart) and on rows padded to 264 words. With 1024-byte rows a
// column falls on only 4 of the 64 sets of a 48 KiB 12-way L1 cache, so a
// vertical stroke misses on every pixel; the padded layout spreads it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "app/InstrumentState.h"
#include "display/Row.h"
#include "display/TraceRenderer.h"
#include "platform/Canvas.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 177;

enum Signal { kQuietSine, kFullScaleNoise };

std::array<std::int16_t, kWidth> MakeBlock(Signal signal) {
  std::array<std::int16_t, kWidth> block{};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-32768, 32767);
  for (int i = 0; i < kWidth; ++i) {
    // 1 kHz at 44100 samples per second, 5 % of full scale.
    block[i] = signal == kQuietSine
                   ? static_cast<std::int16_t>(1600.0 * std::sin(2.0 * M_PI * 1000.0 * i / 44100.0))
                   : static_cast<std::int16_t>(noise(random));
  }
  return block;
}

void ShowBlock(benchmark::State& state, Signal signal, std::uint32_t gainDivisor,
               std::int32_t linesMode, int strideWords) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(strideWords) * kHeight);
  TCanvas canvas(pixels.data(), kWidth, kHeight, strideWords);
  int changes = 0;
  canvas.SetOnChange([&changes] { ++changes; });
  canvas.Pen.Color = TraceColor;
  canvas.Brush.Color = ScreenColor;
  auto block = MakeBlock(signal);
  ScreenWidth = kWidth;
  ScreenHeight = kHeight;
  GainDivisor = gainDivisor;
  LinesMode = linesMode;
  BlockSamples = block.data();
  const float scale = OscilloscopeScale(ScreenHeight);
  for (auto _ : state) {
    ClearScreen(canvas);
    DrawTrace(canvas, scale);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(changes);
  std::int64_t white = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) white += canvas.Pixel(x, y) == TraceColor;
  }
  state.counters["white_pixels"] = static_cast<double>(white);
  ResetInstrumentState();
}

void ClearOnly(benchmark::State& state) {
  const int strideWords = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(strideWords) * kHeight);
  TCanvas canvas(pixels.data(), kWidth, kHeight, strideWords);
  canvas.Pen.Color = TraceColor;
  canvas.Brush.Color = ScreenColor;
  ScreenWidth = kWidth;
  ScreenHeight = kHeight;
  for (auto _ : state) {
    ClearScreen(canvas);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  ResetInstrumentState();
}

// The minimum beside the median: on a shared two-core machine other work
// inflates every repetition but the quietest.
void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}

BENCHMARK_CAPTURE(ShowBlock, quiet_sine_gain40000_lines, kQuietSine, 40000, 1, 256)
    ->Apply(Configure);
BENCHMARK_CAPTURE(ShowBlock, quiet_sine_gain40000_dots, kQuietSine, 40000, 0, 256)
    ->Apply(Configure);
BENCHMARK_CAPTURE(ShowBlock, noise_gain10_lines, kFullScaleNoise, 10, 1, 256)->Apply(Configure);
BENCHMARK_CAPTURE(ShowBlock, noise_gain10_dots, kFullScaleNoise, 10, 0, 256)->Apply(Configure);
BENCHMARK_CAPTURE(ShowBlock, quiet_sine_gain40000_lines_padded, kQuietSine, 40000, 1, 264)
    ->Apply(Configure);
BENCHMARK_CAPTURE(ShowBlock, quiet_sine_gain40000_dots_padded, kQuietSine, 40000, 0, 264)
    ->Apply(Configure);
BENCHMARK_CAPTURE(ShowBlock, noise_gain10_lines_padded, kFullScaleNoise, 10, 1, 264)
    ->Apply(Configure);
BENCHMARK_CAPTURE(ShowBlock, noise_gain10_dots_padded, kFullScaleNoise, 10, 0, 264)
    ->Apply(Configure);
BENCHMARK(ClearOnly)->Arg(256)->Arg(264)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
