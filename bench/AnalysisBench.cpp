// Median cost per block of the straightforward transform, of the trimmed one
// the spectrum phase uses (goal: at most 4 times FFTW's 1024-point double
// transform, timed in the same run) and of the whole spectrum phase (a small
// part of the 5.8 ms block at 44100).
// Run: bench_analysis --benchmark_repetitions=20 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "analysis/FFT.h"
#include "analysis/SpectrumFrame.h"
#include "analysis/TrimmedFFT.h"
#include "analysis/TrimmedFFTPaths.h"

namespace {

constexpr std::int32_t Width = 256;
constexpr std::int32_t Points = 4 * Width;

// A tone with noise, as a captured block might hold.
std::vector<std::int16_t> SampleBlock() {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> noise(-200, 200);
  std::vector<std::int16_t> block(Width);
  for (std::int32_t i = 0; i < Width; ++i) {
    block[i] = static_cast<std::int16_t>(12000 * std::sin(0.3 * i) + noise(random));
  }
  return block;
}

// Both transforms are timed with the copy of their input, since they work in
// place and a transform of its own output would soon overflow.
void BM_FFT1024(benchmark::State& state) {
  const std::vector<std::int16_t> block = SampleBlock();
  std::vector<Complex> input(Points + 1, Complex{0.0, 0.0});
  for (std::int32_t i = 0; i < Width; ++i) {
    input[i + 1] = Complex{static_cast<double>(block[i]), 0.0};
  }
  std::vector<Complex> work(Points + 1);
  for (auto _ : state) {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(Complex));
    FFT(work.data(), Points);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FFT1024);

// The spectrum phase's transform: the same low bins from the samples alone,
// as this processor runs it, and one butterfly at a time as a processor
// without AVX does.
void BM_TrimmedFFT(benchmark::State& state,
                   void (*transform)(std::span<const std::int16_t>, Complex*)) {
  const std::vector<std::int16_t> block = SampleBlock();
  std::vector<Complex> work(Points + 1);
  for (auto _ : state) {
    transform(block, work.data());
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_TrimmedFFT, chosen, TrimmedFFT);
BENCHMARK_CAPTURE(BM_TrimmedFFT, narrow, TrimmedFFTNarrow);

void BM_SpectrumPhase(benchmark::State& state) {
  const std::vector<std::int16_t> samples = SampleBlock();
  std::vector<std::int16_t> block(Width);
  std::vector<Complex> work(Points + 1);
  for (auto _ : state) {
    std::memcpy(block.data(), samples.data(), samples.size() * sizeof(std::int16_t));
    SpectrumPhase(block, work);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpectrumPhase);

void BM_Fftw1024(benchmark::State& state) {
  const std::vector<std::int16_t> block = SampleBlock();
  auto* input = fftw_alloc_complex(Points);
  auto* data = fftw_alloc_complex(Points);
  // Planning with FFTW_MEASURE overwrites the array, so it happens before
  // the input is written and outside the timed loop.
  fftw_plan plan = fftw_plan_dft_1d(Points, data, data, FFTW_FORWARD, FFTW_MEASURE);
  for (std::int32_t i = 0; i < Points; ++i) {
    input[i][0] = i < Width ? block[i] : 0.0;
    input[i][1] = 0.0;
  }
  for (auto _ : state) {
    std::memcpy(data, input, Points * sizeof(fftw_complex));
    fftw_execute(plan);
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(data);
  fftw_free(input);
}
BENCHMARK(BM_Fftw1024);

}  // namespace
