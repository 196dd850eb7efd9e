// What one frame of the longest span costs: 2 s at 44100/s, 88200 samples
// to 256 columns, cleared and drawn on the 256x177 screen (goal: 150 us),
// and the trigger search through two such spans of history.
//
// The drawings: a full-scale 10 kHz tone, whose columns are each a full
// band (the most pixels); full-scale noise at the highest gain, whose
// columns and joins cross the whole screen from far above to far below it;
// a quiet 1 kHz tone near the middle row.
// The searches: the newest sweep of a 100 Hz tone (found near the end),
// and silence, which reads every sample back to the start for nothing.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/TriggerSearch.h"
#include "bench/BenchSupport.h"
#include "display/Row.h"
#include "display/SpanRenderer.h"
#include "display/TraceRenderer.h"
#include "platform/canvas/Canvas.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 177;
constexpr int kStrideWords = kWidth + 8;  // the screen picture's padded rows
constexpr double kRate = 44100;
constexpr std::size_t kSpan = 88200;  // 2 s

enum SpanSignal { kTone10kHz, kNoise, kQuietTone, kTone100Hz, kSilence };

std::vector<std::int16_t> SpanSamples(SpanSignal signal, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-32768, 32767);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    switch (signal) {
      case kTone10kHz:
        v = 30000 * std::sin(2 * std::numbers::pi * 10000 * t);
        break;
      case kNoise:
        v = noise(random);
        break;
      case kQuietTone:
        v = 1600 * std::sin(2 * std::numbers::pi * 1000 * t);
        break;
      case kTone100Hz:
        v = 3000 * std::sin(2 * std::numbers::pi * 100 * t);
        break;
      case kSilence:
        break;
    }
    samples[i] = static_cast<std::int16_t>(std::lround(v));
  }
  return samples;
}

void DrawLongSpan(benchmark::State& state, SpanSignal signal, std::uint32_t gainDivisor,
                  std::int32_t linesMode) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kStrideWords) * kHeight);
  TCanvas canvas(pixels.data(), kWidth, kHeight, kStrideWords);
  canvas.Pen.Color = 0xFFFFFF;
  canvas.Brush.Color = 0x008000;
  const std::vector<std::int16_t> samples = SpanSamples(signal, kSpan);
  const float scale = OscilloscopeScale(kHeight);
  for (auto _ : state) {
    ClearScreen(canvas);
    DrawSpan(canvas, samples, kSpan, gainDivisor, scale, linesMode);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  std::int64_t lit = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) lit += canvas.Pixel(x, y) == 0xFFFFFF;
  }
  state.counters["trace_pixels"] = static_cast<double>(lit);
}

// Two spans and a frame's worth of new samples, searched from the start.
void SearchSweep(benchmark::State& state, SpanSignal signal) {
  const std::vector<std::int16_t> stretch = SpanSamples(signal, 2 * kSpan + 735);
  const TriggerSettings trigger{0, TriggerSlope::Rising, 50, 150};
  bool found = false;
  for (auto _ : state) {
    const auto sweep = FindSweep(stretch, kSpan, trigger, 0, SweepChoice::Newest);
    found = sweep.has_value();
    benchmark::DoNotOptimize(sweep);
  }
  state.counters["found"] = found;
}

BENCHMARK_CAPTURE(DrawLongSpan, tone10k_gain40000_lines, kTone10kHz, 40000, 1)->Apply(Configure);
BENCHMARK_CAPTURE(DrawLongSpan, tone10k_gain40000_dots, kTone10kHz, 40000, 0)->Apply(Configure);
BENCHMARK_CAPTURE(DrawLongSpan, noise_gain10_lines, kNoise, 10, 1)->Apply(Configure);
BENCHMARK_CAPTURE(DrawLongSpan, noise_gain10_dots, kNoise, 10, 0)->Apply(Configure);
BENCHMARK_CAPTURE(DrawLongSpan, quiet_tone_gain40000_lines, kQuietTone, 40000, 1)->Apply(Configure);
BENCHMARK_CAPTURE(SearchSweep, tone100_newest, kTone100Hz)->Apply(Configure);
BENCHMARK_CAPTURE(SearchSweep, silence_newest, kSilence)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
