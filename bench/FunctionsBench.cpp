// What each instrument function costs per block, next to the 5.8 ms a block
// lasts at 44100/s: the trigger search over a 2 x 256 capture, the block
// measurement of the readouts, the decibel spectrum (unrounded magnitudes
// and their rows), and peak hold with its dots. Each function runs only
// while it is on.
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/Measurements.h"
#include "analysis/PeakHold.h"
#include "analysis/ReadoutAccumulator.h"
#include "analysis/SpectrumFrame.h"
#include "analysis/SpectrumMagnitudes.h"
#include "analysis/Trigger.h"
#include "bench/BenchSupport.h"
#include "display/Decibels.h"
#include "display/PeakDots.h"
#include "display/Row.h"

namespace {

constexpr int kHeight = 177;
constexpr std::uint32_t kRate = 44100;

enum Wave { kSine1kHz, kSine100Hz, kSquare, kTwoTones, kNoise, kSilence };

// Samples at 44100/s: sines of 1 kHz and 100 Hz (0.58 cycle per block) at
// a tenth of full scale, a band-limited 1 kHz square wave (the readouts fit
// its harmonics), 440 Hz and 1 kHz together (the readouts look for the
// second tone), full-scale noise, and silence.
std::vector<std::int16_t> Samples(Wave wave, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-32768, 32767);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = 0.3 + static_cast<double>(i) / kRate;
    double v = 0;
    switch (wave) {
      case kSine1kHz:
        v = 3000 * std::sin(2 * std::numbers::pi * 1000 * t);
        break;
      case kSine100Hz:
        v = 3000 * std::sin(2 * std::numbers::pi * 100 * t);
        break;
      case kSquare:
        for (std::uint32_t h = 1; h * 1000 < kRate / 2; h += 2) {
          v += 3000 * 4 / std::numbers::pi / h * std::sin(2 * std::numbers::pi * h * 1000.0 * t);
        }
        break;
      case kTwoTones:
        v = 3000 *
            (std::sin(2 * std::numbers::pi * 440 * t) + std::sin(2 * std::numbers::pi * 1000 * t));
        break;
      case kNoise:
        v = noise(random);
        break;
      case kSilence:
        break;
    }
    samples[i] = static_cast<std::int16_t>(std::lround(v));
  }
  return samples;
}

// A tone triggers within its first period; silence searches all 257 starts.
void Trigger(benchmark::State& state, Wave wave) {
  const std::vector<std::int16_t> capture = Samples(wave, 2 * kBenchBlockSamples);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindTrigger(capture, kBenchBlockSamples, 0, TriggerMargin(10000)));
  }
}

void Measure(benchmark::State& state, Wave wave) {
  const std::vector<std::int16_t> block = Samples(wave, kBenchBlockSamples);
  std::vector<Complex> work(4 * kBenchBlockSamples + 1);
  ReadoutAccumulator readout;
  for (auto _ : state) {
    readout.Add(MeasureBlock(block, kRate, work));
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(readout.Result());
}

// Four times a second: the medians of a quarter second's 43 blocks.
void ReadoutOfAnInterval(benchmark::State& state) {
  const std::vector<std::int16_t> block = Samples(kSine1kHz, kBenchBlockSamples);
  std::vector<Complex> work(4 * kBenchBlockSamples + 1);
  const BlockMeasurement m = MeasureBlock(block, kRate, work);
  ReadoutAccumulator readout;
  for (int i = 0; i < 43; ++i) readout.Add(m);
  for (auto _ : state) benchmark::DoNotOptimize(readout.Result());
}

// In place of the linear spectrum phase, not besides it.
void DecibelSpectrum(benchmark::State& state) {
  const std::vector<std::int16_t> block = Samples(kSine1kHz, kBenchBlockSamples);
  std::vector<Complex> work(4 * kBenchBlockSamples + 1);
  std::vector<long double> magnitudes(kBenchBlockSamples);
  std::vector<std::int16_t> values(kBenchBlockSamples);
  const float scale = SpectrumScale(kHeight);
  for (auto _ : state) {
    SpectrumMagnitudes(block, work, magnitudes);
    DecibelFrame(magnitudes, DecibelDepth(20), scale, values);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
}

void LinearSpectrumForScale(benchmark::State& state) {
  const std::vector<std::int16_t> block = Samples(kSine1kHz, kBenchBlockSamples);
  std::vector<Complex> work(4 * kBenchBlockSamples + 1);
  std::vector<std::int16_t> values(kBenchBlockSamples);
  for (auto _ : state) {
    values = block;
    SpectrumPhase(values, work);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
}

void HoldPeaksOfABlock(benchmark::State& state) {
  std::vector<std::int16_t> values = Samples(kNoise, kBenchBlockSamples);
  std::vector<std::int16_t> peaks(kBenchBlockSamples);
  ClearPeaks(peaks);
  for (auto _ : state) {
    HoldPeaks(peaks, values);
    benchmark::DoNotOptimize(peaks.data());
    benchmark::ClobberMemory();
  }
}

void DrawPeakDotsOfABlock(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kBenchBlockSamples) * kHeight);
  TCanvas canvas(pixels.data(), kBenchBlockSamples, kHeight, kBenchBlockSamples);
  std::vector<std::int16_t> peaks(kBenchBlockSamples);
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    peaks[i] = static_cast<std::int16_t>(i * 127);
  }
  const float scale = SpectrumScale(kHeight);
  for (auto _ : state) {
    DrawPeakDots(canvas, peaks, kDecibelGainDivisor, scale, PeakHoldColor);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(Trigger, tone, kSine1kHz)->Apply(Configure);
BENCHMARK_CAPTURE(Trigger, silence, kSilence)->Apply(Configure);
BENCHMARK_CAPTURE(Measure, sine_1kHz, kSine1kHz)->Apply(Configure);
BENCHMARK_CAPTURE(Measure, sine_100Hz, kSine100Hz)->Apply(Configure);
BENCHMARK_CAPTURE(Measure, square_1kHz, kSquare)->Apply(Configure);
BENCHMARK_CAPTURE(Measure, two_tones, kTwoTones)->Apply(Configure);
BENCHMARK_CAPTURE(Measure, noise, kNoise)->Apply(Configure);
BENCHMARK_CAPTURE(Measure, silence, kSilence)->Apply(Configure);
BENCHMARK(ReadoutOfAnInterval)->Apply(Configure);
BENCHMARK(DecibelSpectrum)->Apply(Configure);
BENCHMARK(LinearSpectrumForScale)->Apply(Configure);
BENCHMARK(HoldPeaksOfABlock)->Apply(Configure);
BENCHMARK(DrawPeakDotsOfABlock)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
