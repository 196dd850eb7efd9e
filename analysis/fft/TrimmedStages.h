// The stages of TrimmedFFT, built once per instruction set: TrimmedFFT.cpp
// builds them for any x86-64 processor, TrimmedFFTWide.cpp for those with
// AVX. Everything here has internal linkage, so each of the two gets its own
// copy compiled with its own flags, and neither can call into the other's.
//
// Why the values are FFT's, bit for bit:
// - Bit reversal puts sample t (t < W, so the top two bits of its 4W-point
//   index are 0) at a position whose low two bits are 0, and zeros at the
//   three positions after it. Stage 1 adds and subtracts a zero (its twiddle
//   is exactly (1, 0)), stage 2 adds and subtracts a product of zeros, which
//   is +0: together they leave four exact copies of (x, +0). So they are
//   skipped, and stage 3 reads each sample straight from the block.
// - Stage 3 then multiplies real values (x, +0). Those products are formed
//   without their zero terms, which can change only the sign of a zero
//   component; such a zero is then added to or taken from a sample or +0,
//   never -0, and the sum is the same either way.
// - From stage 3 on, each stage leaves real integers (x, +0), never -0, at
//   the start and the middle of each of its blocks: the sum and difference
//   of two such through the exact twiddle (1, 0). So in the next stage the
//   butterfly at the start of a block, which pairs two starts, is exact in
//   double, and the one a quarter in, which pairs two middles, has real
//   inputs as in stage 3.
// - The twiddles come from a table made once by FFT's recurrence, w <- w * wp
//   from (1, 0) with the same products, so each entry is the value FFT's
//   running twiddle holds in that group.
// - Bin k < W of the last stage (half-span 2W) is the upper output of the
//   butterfly at k, which reads positions k and k + 2W of the stage before;
//   those are the upper outputs of that stage's butterflies at k and k + 2W.
//   So the last two stages form only upper outputs, the last only for k < W.
// - Products are formed by the x87 unit exactly as ComplexProduct.h forms
//   them. A butterfly's sums are formed in SSE, rounded to double once, only
//   when they are exact in extended precision (SumsAreExact), so that the
//   rounding FFT does first, to extended precision, changes nothing;
//   otherwise by the x87 unit as FFT does.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "analysis/fft/Complex.h"

// The table's twiddles for the stage of half-span `half` (4 or more): entry
// m - 1 is the twiddle of group m. Made on the first call.
const Complex* TrimmedTwiddles(std::int32_t half);

namespace {  // one copy per instruction set, see above

// The two halves of a value the x87 unit has just stored, each loaded on its
// own: a load of both at once would wait for both stores to reach the cache.
inline __m128d LoadStored(const Complex& c) {
  __m128d re = _mm_load_sd(&c.Re);
  asm("" : "+x"(re));  // keeps the compiler from merging the two loads
  return _mm_loadh_pd(re, &c.Im);
}

// l * w, as ComplexProduct.h forms it: each component's two products and
// their difference or sum in extended precision, rounded to double once when
// stored. Written out because the compiler keeps all four operands on the
// register stack and copies them there, which makes the transform a fifth
// slower; here every multiplication reads its second operand from memory.
inline __m128d Product(const Complex& l, const Complex& w) {
  Complex t;
  asm("fldl %[lRe]\n\t"
      "fmull %[wRe]\n\t"
      "fldl %[lIm]\n\t"
      "fmull %[wIm]\n\t"
      "fsubrp\n\t"  // lRe * wRe - lIm * wIm
      "fstpl %[re]\n\t"
      "fldl %[lIm]\n\t"
      "fmull %[wRe]\n\t"
      "fldl %[lRe]\n\t"
      "fmull %[wIm]\n\t"
      "faddp\n\t"
      "fstpl %[im]"
      : [re] "=m"(t.Re), [im] "=m"(t.Im)
      : [lRe] "m"(l.Re), [lIm] "m"(l.Im), [wRe] "m"(w.Re), [wIm] "m"(w.Im)
      : "st", "st(1)");
  return LoadStored(t);
}

// (x, +0) * w without the zero terms.
inline __m128d RealProduct(const double& x, const Complex& w) {
  Complex t;
  asm("fldl %[x]\n\t"
      "fmull %[wRe]\n\t"
      "fstpl %[re]\n\t"
      "fldl %[x]\n\t"
      "fmull %[wIm]\n\t"
      "fstpl %[im]"
      : [re] "=m"(t.Re), [im] "=m"(t.Im)
      : [x] "m"(x), [wRe] "m"(w.Re), [wIm] "m"(w.Im)
      : "st");
  return LoadStored(t);
}

inline __m128d Load(const Complex& c) { return _mm_loadu_pd(&c.Re); }
inline void Store(Complex& c, __m128d value) { _mm_storeu_pd(&c.Re, value); }
inline double Re(__m128d c) { return _mm_cvtsd_f64(c); }
inline double Im(__m128d c) { return _mm_cvtsd_f64(_mm_unpackhi_pd(c, c)); }

// u + t and u - t are exact in extended precision when one operand is zero
// or the larger magnitude is under ExactRatio times the smaller: the
// exponents then differ by at most 10, and the sum, a multiple of the smaller
// operand's last place below twice the larger, has at most 64 significant
// bits. (At 2048 a sum with a carry can need 65.)
constexpr double ExactRatio = 1024.0;
constexpr std::int64_t MagnitudeBits = 0x7FFF'FFFF'FFFF'FFFF;

// Whether both components of u + t and u - t are exact. Noise fails this in
// about one butterfly in a thousand; the x87 unit then forms the sums.
inline bool SumsAreExact(__m128d u, __m128d t) {
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(MagnitudeBits));
  const __m128d absU = _mm_and_pd(u, magnitude), absT = _mm_and_pd(t, magnitude);
  const __m128d larger = _mm_max_pd(absU, absT), smaller = _mm_min_pd(absU, absT);
  const __m128d close = _mm_cmplt_pd(larger, _mm_mul_pd(smaller, _mm_set1_pd(ExactRatio)));
  const __m128d zero = _mm_cmpeq_pd(smaller, _mm_setzero_pd());
  return _mm_movemask_pd(_mm_or_pd(close, zero)) == 3;
}

// FFT's butterfly: upper <- u + t, lower <- u - t, each component evaluated
// in extended precision and rounded to double once.
inline void Sums(__m128d u, __m128d t, Complex& upper, Complex& lower) {
  if (SumsAreExact(u, t)) [[likely]] {
    Store(lower, _mm_sub_pd(u, t));
    Store(upper, _mm_add_pd(u, t));
    return;
  }
  const long double uRe = Re(u), uIm = Im(u), tRe = Re(t), tIm = Im(t);
  lower = Complex{static_cast<double>(uRe - tRe), static_cast<double>(uIm - tIm)};
  upper = Complex{static_cast<double>(uRe + tRe), static_cast<double>(uIm + tIm)};
}

// The upper half of Sums.
inline void UpperSum(__m128d u, __m128d t, Complex& upper) {
  if (SumsAreExact(u, t)) [[likely]] {
    Store(upper, _mm_add_pd(u, t));
    return;
  }
  const long double uRe = Re(u), uIm = Im(u);
  upper = Complex{static_cast<double>(uRe + Re(t)), static_cast<double>(uIm + Im(t))};
}

// Sums for a real upper input (xU, +0) and a twiddle close to -i: t's real
// part is then tiny next to xU and needs the extended sum, while the
// imaginary sums with +0 are exact.
inline void RealQuarterSums(double xU, __m128d t, Complex& upper, Complex& lower) {
  const long double uRe = xU, tRe = Re(t);
  const double tIm = Im(t);
  lower = Complex{static_cast<double>(uRe - tRe), 0.0 - tIm};
  upper = Complex{static_cast<double>(uRe + tRe), 0.0 + tIm};
}

// Stage 3 straight from the samples: block b of 8 positions takes the two
// samples that bit reversal and stages 1 and 2 would have put, four times
// each, in its two halves.
inline void FirstStage(std::span<const std::int16_t> samples, Complex* a) {
  const auto width = static_cast<std::int32_t>(samples.size());
  const Complex* w = TrimmedTwiddles(4);
  std::int32_t reversed = 0;  // b with its bits reversed
  for (std::int32_t b = 0; b < width / 2; ++b) {
    const double xA = samples[reversed];
    const double xB = samples[reversed + width / 2];
    Complex* block = a + 8 * b;
    block[0] = Complex{xA + xB, 0.0};
    block[4] = Complex{xA - xB, 0.0};
    const __m128d u = _mm_set_sd(xA);
    Sums(u, RealProduct(xB, w[1]), block[1], block[5]);
    RealQuarterSums(xA, RealProduct(xB, w[2]), block[2], block[6]);
    Sums(u, RealProduct(xB, w[3]), block[3], block[7]);
    std::int32_t bit = width / 4;
    while (reversed & bit) {
      reversed ^= bit;
      bit /= 2;
    }
    reversed |= bit;
  }
}

// A stage of half-span 8 or more. Runs::Butterflies(upper, lower, w, count)
// forms the count general butterflies from upper[0] and lower[0] on.
template <class Runs>
void FullStage(Complex* a, std::int32_t n, std::int32_t half) {
  const Complex* w = TrimmedTwiddles(half);
  const std::int32_t quarter = half / 2;
  for (std::int32_t base = 0; base < n; base += 2 * half) {
    Complex* upper = a + base;
    Complex* lower = upper + half;
    const __m128d u0 = Load(upper[0]), l0 = Load(lower[0]);
    Store(lower[0], _mm_sub_pd(u0, l0));
    Store(upper[0], _mm_add_pd(u0, l0));
    Runs::Butterflies(upper + 1, lower + 1, w + 1, quarter - 1);
    RealQuarterSums(upper[quarter].Re, RealProduct(lower[quarter].Re, w[quarter]), upper[quarter],
                    lower[quarter]);
    Runs::Butterflies(upper + quarter + 1, lower + quarter + 1, w + quarter + 1, quarter - 1);
  }
}

// FullStage's upper outputs at positions [begin, end) only.
template <class Runs>
void UpperStage(Complex* a, std::int32_t begin, std::int32_t end, std::int32_t half) {
  const Complex* w = TrimmedTwiddles(half);
  const std::int32_t quarter = half / 2;
  for (std::int32_t base = begin; base < end; base += 2 * half) {
    Complex* upper = a + base;
    const Complex* lower = upper + half;
    const std::int32_t count = std::min(half, end - base);
    Store(upper[0], _mm_add_pd(Load(upper[0]), Load(lower[0])));
    Runs::UpperButterflies(upper + 1, lower + 1, w + 1, std::min(count, quarter) - 1);
    if (count <= quarter) continue;
    const __m128d t = RealProduct(lower[quarter].Re, w[quarter]);
    const long double uRe = upper[quarter].Re;
    upper[quarter] = Complex{static_cast<double>(uRe + Re(t)), 0.0 + Im(t)};
    Runs::UpperButterflies(upper + quarter + 1, lower + quarter + 1, w + quarter + 1,
                           count - quarter - 1);
  }
}

// TrimmedFFT with the given runs of butterflies.
template <class Runs>
void TrimmedTransform(std::span<const std::int16_t> samples, Complex* array) {
  const auto width = static_cast<std::int32_t>(samples.size());
  Complex* a = array + 1;
  if (width == 1) {
    a[0] = Complex{static_cast<double>(samples[0]), 0.0};
    return;
  }
  const std::int32_t n = 4 * width;
  FirstStage(samples, a);
  std::int32_t half = 8;
  for (; half < n / 4; half *= 2) {
    FullStage<Runs>(a, n, half);
  }
  if (half == n / 4) {
    UpperStage<Runs>(a, 0, n, half);
    half *= 2;
  }
  if (half == n / 2) {
    UpperStage<Runs>(a, 0, width, half);
  }
}

}  // namespace
