// The analyser's pure per-update work at its longest transform, 65536
// points (32769 bins), against the budget of 3 % of a core at 20 updates a
// second, 1.5 ms per update: the column mapping on each axis and the making
// of its map, the averaging, the levels of the bins, the rows of the
// columns, and all of it after the transform, in the order an update runs.
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/BinLevels.h"
#include "analysis/BinPowers.h"
#include "analysis/SpectrumAverage.h"
#include "analysis/SpectrumWindow.h"
#include "analysis/fft/LongTransform.h"
#include "bench/BenchSupport.h"
#include "display/Decibels.h"
#include "display/LinearLevels.h"
#include "display/Row.h"
#include "display/axes/ColumnMap.h"

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr int kColumns = 256;
constexpr std::size_t kPoints = 65536;
// A real input's spectrum mirrors itself, so only the bins from zero to half the rate are
// distinct: 65536 / 2 + 1 = 32769, both ends included.
constexpr std::size_t kBins = kPoints / 2 + 1;
// The time between two updates at 20 a second, handed to the averaging as the time each update
// covers.
constexpr double kUpdateSeconds = 0.05;

// The bins of a -6 dBFS 1 kHz tone over 16-bit rounding noise, Hann.
std::vector<std::complex<double>> ToneBins(LongTransform& transform, double& windowSum) {
  // Sized from the transform, because the window is multiplied into its input sample by sample.
  // `windowSum` is an output: the caller needs it to turn these bins into levels.
  std::vector<double> window(transform.Length());
  FillSpectrumWindow(SpectrumWindowKind::Hann, window);
  windowSum = WindowSum(window);
  const std::span<double> input = transform.Input();
  for (std::size_t n = 0; n < input.size(); ++n) {
    // The amplitude is half of 32768, and 20 * log10(0.5) is about -6 dB.
    const double x = 16384 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(n) / kRate);
    // Rounding to whole sample values is what makes the noise. It comes before the window, since
    // windowed samples are no longer whole numbers.
    input[n] = std::round(x) * window[n];
  }
  const std::span<const std::complex<double>> bins = transform.Run();
  // Copied out, so the caller's bins do not depend on the transform's own storage or on a later
  // run.
  return {bins.begin(), bins.end()};
}

std::vector<double> ToneLevels() {
  LongTransform transform(kPoints);
  double windowSum = 0;
  const std::vector<std::complex<double>> bins = ToneBins(transform, windowSum);
  std::vector<double> levels(kBins);
  BinLevels(bins, windowSum, levels);
  return levels;
}

void MakeColumnMap(benchmark::State& state, SpectrumAxis axis) {
  for (auto _ : state) {
    // Built anew in each iteration, so its construction and destruction are both part of the time.
    const ColumnMap map(axis, kRate, kPoints, kColumns);
    benchmark::DoNotOptimize(map.Columns().data());
  }
}

void MapColumns(benchmark::State& state, SpectrumAxis axis) {
  const auto points = static_cast<std::size_t>(state.range(0));
  const ColumnMap map(axis, kRate, points, kColumns);
  std::vector<double> levels = ToneLevels();
  // The levels come from the 65536-point transform whatever the argument is; they are cut to the
  // count this map expects.
  levels.resize(map.Bins());
  std::vector<double> columns(kColumns);
  for (auto _ : state) {
    map.Map(levels, columns);
    // The pointer escapes here and the clobber below counts as a read of all memory, so the
    // compiler cannot drop the writes to `columns`.
    benchmark::DoNotOptimize(columns.data());
    benchmark::ClobberMemory();
  }
}

void AverageBins(benchmark::State& state) {
  std::mt19937 random(5);
  // The parameter is a rate, so the powers average 1 / 1e6 = 1e-6 and are never negative.
  std::exponential_distribution<double> noise(1e6);
  std::vector<double> power(kBins);
  for (double& p : power) p = noise(random);
  SpectrumAverage average;
  // One update ahead of the loop, so the timed ones continue an average that has already begun.
  average.Update(power, kUpdateSeconds, 1.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(average.Update(power, kUpdateSeconds, 1.0).data());
    benchmark::ClobberMemory();
  }
}

void LevelsOfBins(benchmark::State& state) {
  LongTransform transform(kPoints);
  double windowSum = 0;
  const std::vector<std::complex<double>> bins = ToneBins(transform, windowSum);
  std::vector<double> levels(kBins);
  for (auto _ : state) {
    BinLevels(bins, windowSum, levels);
    benchmark::DoNotOptimize(levels.data());
    benchmark::ClobberMemory();
  }
}

void RowsOfColumns(benchmark::State& state) {
  std::vector<double> levels = ToneLevels();
  levels.resize(kColumns);
  std::vector<std::int16_t> values(kColumns);
  const float scale = SpectrumScale(177);
  for (auto _ : state) {
    DecibelFrameOfLevels(levels, DecibelDepth(20), scale, values);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
}

void LinearValuesOfColumns(benchmark::State& state) {
  std::vector<double> levels = ToneLevels();
  levels.resize(kColumns);
  std::vector<std::int16_t> values(kColumns);
  for (auto _ : state) {
    LinearFrameOfLevels(levels, values);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
}

// One update after the samples are windowed: the transform, the powers,
// their average, their levels, the columns of the log axis and their rows.
void UpdateAfterWindowing(benchmark::State& state) {
  LongTransform transform(kPoints);
  double windowSum = 0;
  // Called for what it leaves behind, the windowed tone in the transform's input and the window's
  // sum; the returned bins are not needed.
  ToneBins(transform, windowSum);
  const ColumnMap map(SpectrumAxis::Log, kRate, kPoints, kColumns);
  SpectrumAverage average;
  std::vector<double> power(kBins);
  std::vector<double> levels(kBins);
  std::vector<double> columns(kColumns);
  std::vector<std::int16_t> values(kColumns);
  const float scale = SpectrumScale(177);
  for (auto _ : state) {
    BinPowers(transform.Run(), windowSum, power);
    // The averaging works on powers, so the conversion to levels has to follow it.
    PowerLevels(average.Update(power, kUpdateSeconds, 1.0), levels);
    map.Map(levels, columns);
    DecibelFrameOfLevels(columns, DecibelDepth(20), scale, values);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(MakeColumnMap, quarter, SpectrumAxis::Quarter)->Apply(Configure);
BENCHMARK_CAPTURE(MakeColumnMap, log, SpectrumAxis::Log)->Apply(Configure);
// Each Arg is a transform length in points, which the benchmark reads as `state.range(0)`.
BENCHMARK_CAPTURE(MapColumns, quarter, SpectrumAxis::Quarter)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(65536)
    ->Apply(Configure);
BENCHMARK_CAPTURE(MapColumns, half, SpectrumAxis::Half)->Arg(65536)->Apply(Configure);
BENCHMARK_CAPTURE(MapColumns, log, SpectrumAxis::Log)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(65536)
    ->Apply(Configure);
BENCHMARK(AverageBins)->Apply(Configure);
BENCHMARK(LevelsOfBins)->Apply(Configure);
BENCHMARK(RowsOfColumns)->Apply(Configure);
BENCHMARK(LinearValuesOfColumns)->Apply(Configure);
BENCHMARK(UpdateAfterWindowing)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
