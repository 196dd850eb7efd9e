// Median cost per block of the straightforward transform, of the trimmed one
// the spectrum phase uses (goal: at most 4 times FFTW's 1024-point double
// transform, timed in the same run) and of the whole spectrum phase (a small
// part of the 5.8 ms block at 44100).
// "ratio" of BM_TrimmedOverFftw is the goal's figure.
// Run: bench_analysis --benchmark_repetitions=20 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "analysis/SpectrumFrame.h"
#include "analysis/fft/FFT.h"
#include "analysis/fft/TrimmedFFT.h"
#include "analysis/fft/TrimmedFFTPaths.h"
#include "analysis/fft/ZeroPad.h"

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
  std::vector<Complex> input(Points + 1);
  ZeroPad(block, std::span(input));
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

// FFTW's in-place transform of the padded block, with the copy of its input.
class Fftw1024 {
 public:
  explicit Fftw1024(const std::vector<std::int16_t>& block)
      : input_(fftw_alloc_complex(Points)), data_(fftw_alloc_complex(Points)) {
    // Planning with FFTW_MEASURE overwrites the array, so it happens before
    // the input is written and outside the timed loop.
    plan_ = fftw_plan_dft_1d(Points, data_, data_, FFTW_FORWARD, FFTW_MEASURE);
    for (std::int32_t i = 0; i < Points; ++i) {
      input_[i][0] = i < Width ? block[i] : 0.0;
      input_[i][1] = 0.0;
    }
  }
  Fftw1024(const Fftw1024&) = delete;
  Fftw1024& operator=(const Fftw1024&) = delete;
  ~Fftw1024() {
    fftw_destroy_plan(plan_);
    fftw_free(data_);
    fftw_free(input_);
  }

  void Run() {
    std::memcpy(data_, input_, Points * sizeof(fftw_complex));
    fftw_execute(plan_);
    benchmark::DoNotOptimize(data_);
    benchmark::ClobberMemory();
  }

 private:
  fftw_complex* input_;
  fftw_complex* data_;
  fftw_plan plan_;
};

void BM_Fftw1024(benchmark::State& state) {
  Fftw1024 fftw(SampleBlock());
  for (auto _ : state) {
    fftw.Run();
  }
}
BENCHMARK(BM_Fftw1024);

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The goal as one figure that the load of a shared machine hardly moves:
// batches of the trimmed transform and of FFTW's alternate, each timed on
// the thread's own clock, and "ratio" is the median of their quotients.
void BM_TrimmedOverFftw(benchmark::State& state) {
  constexpr int batch = 32;
  const std::vector<std::int16_t> block = SampleBlock();
  std::vector<Complex> work(Points + 1);
  Fftw1024 fftw(block);
  std::vector<double> ratios;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < batch; ++i) {
      TrimmedFFT(block, work.data());
      benchmark::DoNotOptimize(work.data());
      benchmark::ClobberMemory();
    }
    const double middle = ThreadCpuSeconds();
    for (int i = 0; i < batch; ++i) fftw.Run();
    ratios.push_back((middle - start) / (ThreadCpuSeconds() - middle));
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_TrimmedOverFftw)->Unit(benchmark::kMicrosecond);

}  // namespace
