// TrimmedFFT's stages for processors with AVX, built with -mavx: the
// butterflies' sums two at a time, in 256-bit registers.
#include <immintrin.h>

#include "analysis/fft/TrimmedFFTPaths.h"
#include "analysis/fft/TrimmedStages.h"

namespace {

// SumsAreExact for two butterflies at once.
inline bool BothSumsAreExact(__m256d u, __m256d t) {
  // All bits but the sign, so the AND below yields absolute values.
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(MagnitudeBits));
  const __m256d absU = _mm256_and_pd(u, magnitude), absT = _mm256_and_pd(t, magnitude);
  const __m256d larger = _mm256_max_pd(absU, absT), smaller = _mm256_min_pd(absU, absT);
  // The comparison is strict, as in SumsAreExact: magnitudes 1023 and 1 pass, 1024 and 1 do not. A
  // zero operand makes scaled 0 and fails it too, hence the separate test for zero.
  const __m256d scaled = _mm256_mul_pd(smaller, _mm256_set1_pd(ExactRatio));
  const __m256d close = _mm256_cmp_pd(larger, scaled, _CMP_LT_OQ);
  const __m256d zero = _mm256_cmp_pd(smaller, _mm256_setzero_pd(), _CMP_EQ_OQ);
  // One bit for each of the four components; a single failure sends both butterflies down the
  // slower path.
  return _mm256_movemask_pd(_mm256_or_pd(close, zero)) == 0xF;
}

inline __m128d Low(__m256d pair) { return _mm256_castpd256_pd128(pair); }
inline __m128d High(__m256d pair) { return _mm256_extractf128_pd(pair, 1); }

// The upper inputs and the products of two neighbouring butterflies.
struct Pair {
  __m256d u;
  __m256d t;
};

// Only the load of u is widened: each product still comes from the x87 unit. _mm256_set_m128d
// takes its high half first, so butterfly 1 is named before butterfly 0 to match the memory order
// of u.
inline Pair LoadPair(const Complex* upper, const Complex* lower, const Complex* w) {
  return {_mm256_loadu_pd(&upper->Re),
          _mm256_set_m128d(Product(lower[1], w[1]), Product(lower[0], w[0]))};
}

struct WideRuns {
  [[gnu::always_inline]] static void Butterflies(Complex* upper, Complex* lower, const Complex* w,
                                                 std::int32_t count) {
    std::int32_t m = 0;
    // FullStage passes quarter - 1, an odd count: with half-span 8 that is 3, one pair and then a
    // single butterfly.
    for (; m + 1 < count; m += 2) {
      const auto [u, t] = LoadPair(upper + m, lower + m, w + m);
      if (BothSumsAreExact(u, t)) [[likely]] {
        _mm256_storeu_pd(&lower[m].Re, _mm256_sub_pd(u, t));
        _mm256_storeu_pd(&upper[m].Re, _mm256_add_pd(u, t));
      } else {
        // Sums tests each butterfly again, so one that is exact by itself still takes the SSE
        // sums.
        Sums(Low(u), Low(t), upper[m], lower[m]);
        Sums(High(u), High(t), upper[m + 1], lower[m + 1]);
      }
    }
    if (m < count) Sums(Load(upper[m]), Product(lower[m], w[m]), upper[m], lower[m]);
  }

  // The same pairing with lower only read, for the stages whose lower outputs are not needed.
  [[gnu::always_inline]] static void UpperButterflies(Complex* upper, const Complex* lower,
                                                      const Complex* w, std::int32_t count) {
    std::int32_t m = 0;
    for (; m + 1 < count; m += 2) {
      const auto [u, t] = LoadPair(upper + m, lower + m, w + m);
      if (BothSumsAreExact(u, t)) [[likely]] {
        _mm256_storeu_pd(&upper[m].Re, _mm256_add_pd(u, t));
      } else {
        UpperSum(Low(u), Low(t), upper[m]);
        UpperSum(High(u), High(t), upper[m + 1]);
      }
    }
    if (m < count) UpperSum(Load(upper[m]), Product(lower[m], w[m]), upper[m]);
  }
};

}  // namespace

// Executes AVX instructions without testing for them; TrimmedFFT asks TrimmedFFTHasWide first.
void TrimmedFFTWide(std::span<const std::int16_t> samples, Complex* array) {
  TrimmedTransform<WideRuns>(samples, array);
}
