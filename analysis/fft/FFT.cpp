// Radix-2 decimation in time: bit-reversal permutation, then one stage of
// butterflies per bit of the index.
#include "analysis/fft/FFT.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/fft/ComplexProduct.h"

namespace {

// upper <- upper + t, lower <- upper - t. The sums go through extended
// precision like the products, so each element is rounded to double exactly
// once per stage.
inline void Butterfly(Complex& upper, Complex& lower, const Complex& t) {
  const long double uRe = upper.Re, uIm = upper.Im;
  lower.Re = static_cast<double>(uRe - t.Re);
  lower.Im = static_cast<double>(uIm - t.Im);
  upper.Re = static_cast<double>(uRe + t.Re);
  upper.Im = static_cast<double>(uIm + t.Im);
}

}  // namespace

void BitReversalPermutation(Complex* array, std::int32_t n) {
  std::int32_t j = 1;
  for (std::int32_t i = 1; i < n; ++i) {
    // Exchanging only when i < j swaps each pair once and leaves the
    // self-reversed indices alone.
    if (i < j) {
      std::swap(array[i], array[j]);
    }
    std::int32_t k = n / 2;
    while (k < j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
}

void FFT(Complex* array, std::int32_t n) {
  BitReversalPermutation(array, n);
  for (std::int32_t half = 1; half < n; half *= 2) {
    const std::int32_t span = 2 * half;
    // pi / half is exact because half is a power of two.
    const double theta = std::numbers::pi / half;
    const Complex wp{std::cos(theta), -std::sin(theta)};

    // The first group's twiddle is exactly (1, 0): its product is exact, so
    // plain double arithmetic gives the same bits, signed zeros included, at
    // a fraction of the extended-precision cost. This group holds a fifth of
    // all butterflies.
    for (std::int32_t i = 1; i <= n; i += span) {
      Complex& lower = array[i + half];
      const Complex t{lower.Re - lower.Im * 0.0, lower.Im + lower.Re * 0.0};
      Butterfly(array[i], lower, t);
    }
    // Each later group's twiddle is built by one more product from (1, 0),
    // so a stage costs one sine and one cosine however long it is.
    Complex w = Complex{1.0, 0.0} * wp;
    for (std::int32_t m = 2; m <= half; ++m) {
      for (std::int32_t i = m; i <= n; i += span) {
        Complex& lower = array[i + half];
        Butterfly(array[i], lower, lower * w);
      }
      w = w * wp;
    }
  }
}
