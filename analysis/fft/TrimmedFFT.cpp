// The twiddle table, the stages for any x86-64 processor, and the choice
// between them and those for processors with AVX.
#include "analysis/fft/TrimmedFFT.h"

#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

#include "analysis/fft/ComplexProduct.h"
#include "analysis/fft/TrimmedFFTPaths.h"
#include "analysis/fft/TrimmedStages.h"

namespace {

constexpr std::int32_t MaxPoints = 4 * TrimmedFFTMaxWidth;

// The stages from half-span 4 to MaxPoints / 2, one after the other: the
// stage of half-span h starts at entry h - 4.
using TwiddleTable = std::array<Complex, MaxPoints - 4>;

TwiddleTable MakeTwiddles() {
  TwiddleTable table{};
  for (std::int32_t half = 4; half < MaxPoints; half *= 2) {
    const double theta = std::numbers::pi / half;
    const Complex wp{std::cos(theta), -std::sin(theta)};
    Complex w{1.0, 0.0};
    for (std::int32_t m = 0; m < half; ++m) {
      table[half - 4 + m] = w;
      w = w * wp;
    }
  }
  return table;
}

// One butterfly at a time.
struct NarrowRuns {
  [[gnu::always_inline]] static void Butterflies(Complex* upper, Complex* lower, const Complex* w,
                                                 std::int32_t count) {
    for (std::int32_t m = 0; m < count; ++m) {
      Sums(Load(upper[m]), Product(lower[m], w[m]), upper[m], lower[m]);
    }
  }
  [[gnu::always_inline]] static void UpperButterflies(Complex* upper, const Complex* lower,
                                                      const Complex* w, std::int32_t count) {
    for (std::int32_t m = 0; m < count; ++m) {
      UpperSum(Load(upper[m]), Product(lower[m], w[m]), upper[m]);
    }
  }
};

}  // namespace

const Complex* TrimmedTwiddles(std::int32_t half) {
  static const TwiddleTable table = MakeTwiddles();
  return table.data() + (half - 4);
}

void TrimmedFFTNarrow(std::span<const std::int16_t> samples, Complex* array) {
  TrimmedTransform<NarrowRuns>(samples, array);
}

bool TrimmedFFTHasWide() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}

void TrimmedFFT(std::span<const std::int16_t> samples, Complex* array) {
  const auto width = static_cast<std::int32_t>(samples.size());
  assert(width >= 1 && width <= TrimmedFFTMaxWidth && (width & (width - 1)) == 0);
  (void)width;
  if (TrimmedFFTHasWide()) {
    TrimmedFFTWide(samples, array);
  } else {
    TrimmedFFTNarrow(samples, array);
  }
}
