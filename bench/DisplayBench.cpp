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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "display/Row.h"
#include "display/TraceRenderer.h"
#include "platform/canvas/Canvas.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 177;
constexpr std::uint32_t kTraceColor = 0xFFFFFF;
constexpr std::uint32_t kScreenColor = 0x008000;

void ShowBlock(benchmark::State& state, Signal signal, std::uint32_t gainDivisor,
               std::int32_t linesMode, int strideWords) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(strideWords) * kHeight);
  TCanvas canvas(pixels.data(), kWidth, kHeight, strideWords);
  int changes = 0;
  canvas.SetOnChange([&changes] { ++changes; });
  canvas.Pen.Color = kTraceColor;
  canvas.Brush.Color = kScreenColor;
  const auto block = MakeBlock(signal, 7);
  const float scale = OscilloscopeScale(kHeight);
  for (auto _ : state) {
    ClearScreen(canvas);
    DrawTrace(canvas, block, gainDivisor, scale, linesMode);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(changes);
  std::int64_t white = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) white += canvas.Pixel(x, y) == kTraceColor;
  }
  state.counters["white_pixels"] = static_cast<double>(white);
}

void ClearOnly(benchmark::State& state) {
  const int strideWords = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(strideWords) * kHeight);
  TCanvas canvas(pixels.data(), kWidth, kHeight, strideWords);
  canvas.Pen.Color = kTraceColor;
  canvas.Brush.Color = kScreenColor;
  for (auto _ : state) {
    ClearScreen(canvas);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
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
