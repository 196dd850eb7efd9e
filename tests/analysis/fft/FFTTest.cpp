// The radix-2 transform: permutation, exact small cases, peak positions, the
// untouched element 0, and agreement with a direct extended-precision DFT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/fft/ComplexProduct.h"
#include "analysis/fft/FFT.h"

namespace {

// n + 1 elements, element 0 unused, filled with x_t at element t + 1.
std::vector<Complex> OneBased(const std::vector<Complex>& x) {
  std::vector<Complex> array(x.size() + 1, Complex{0.0, 0.0});
  for (std::size_t t = 0; t < x.size(); ++t) {
    array[t + 1] = x[t];
  }
  return array;
}

// X_k = sum of x_t e^(-2 pi i k t / n), with the angle reduced exactly
// (k t mod n) and everything carried in long double.
std::vector<Complex> ReferenceDft(const std::vector<Complex>& x) {
  const auto n = static_cast<std::int64_t>(x.size());
  std::vector<Complex> result(x.size());
  for (std::int64_t k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (std::int64_t t = 0; t < n; ++t) {
      const long double angle = -2 * std::numbers::pi_v<long double> * ((k * t) % n) / n;
      const long double c = std::cos(angle), s = std::sin(angle);
      re += x[t].Re * c - x[t].Im * s;
      im += x[t].Re * s + x[t].Im * c;
    }
    result[k] = Complex{static_cast<double>(re), static_cast<double>(im)};
  }
  return result;
}

// The transform as plainly as it can be written: every group, the first
// included, multiplies by its twiddle in extended precision.
void LiteralFft(Complex* array, std::int32_t n) {
  BitReversalPermutation(array, n);
  for (std::int32_t half = 1; half < n; half *= 2) {
    const double theta = std::numbers::pi / half;
    const Complex wp{std::cos(theta), -std::sin(theta)};
    Complex w{1.0, 0.0};
    for (std::int32_t m = 1; m <= half; ++m) {
      for (std::int32_t i = m; i <= n; i += 2 * half) {
        const Complex t = array[i + half] * w;
        const long double re = array[i].Re, im = array[i].Im;
        array[i + half] = Complex{static_cast<double>(re - t.Re), static_cast<double>(im - t.Im)};
        array[i] = Complex{static_cast<double>(re + t.Re), static_cast<double>(im + t.Im)};
      }
      w = w * wp;
    }
  }
}

TEST(ComplexProduct, EvaluatesEachComponentInExtendedPrecision) {
  // In double, (1 + 2^-30)(1 - 2^-30) rounds to 1 and the real part cancels
  // to 0; carried in extended precision it keeps -2^-60.
  const Complex a{1 + std::ldexp(1.0, -30), 1.0};
  const Complex b{1 - std::ldexp(1.0, -30), 1.0};
  const Complex p = a * b;
  EXPECT_EQ(p.Re, -std::ldexp(1.0, -60));
  EXPECT_EQ(p.Im, 2.0);
}

TEST(BitReversalPermutation, ExchangesOnlyBitReversedPairs) {
  struct Case {
    std::int32_t n;
    std::vector<int> expected;  // which input ends up at element t + 1
  };
  const std::vector<Case> cases = {
      {1, {0}},
      {2, {0, 1}},
      {8, {0, 4, 2, 6, 1, 5, 3, 7}},  // 2 <-> 5 and 4 <-> 7, 1-based
      {16, {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}},
  };
  for (const Case& c : cases) {
    std::vector<Complex> x;
    for (int t = 0; t < c.n; ++t) {
      x.push_back(Complex{static_cast<double>(t), -static_cast<double>(t)});
    }
    std::vector<Complex> array = OneBased(x);
    BitReversalPermutation(array.data(), c.n);
    for (int t = 0; t < c.n; ++t) {
      EXPECT_EQ(array[t + 1].Re, c.expected[t]) << "n=" << c.n << " t=" << t;
      EXPECT_EQ(array[t + 1].Im, -c.expected[t]) << "n=" << c.n << " t=" << t;
    }
  }
}

TEST(FFT, OnePointIsUnchanged) {
  std::vector<Complex> array = OneBased({{-3.25, 7.5}});
  FFT(array.data(), 1);
  EXPECT_EQ(array[1].Re, -3.25);
  EXPECT_EQ(array[1].Im, 7.5);
}

TEST(FFT, TwoPointsAreSumAndDifferenceRoundedOnce) {
  // The exact sum 1 + 2^-53 + 2^-64 rounds to 1 + 2^-52 in double but to 1
  // through extended precision (two ties to even); the twiddle (1, 0) must
  // add no rounding of its own.
  const double small = std::ldexp(1.0, -53) + std::ldexp(1.0, -64);
  std::vector<Complex> array = OneBased({{1.0, 3.5}, {small, -0.25}});
  FFT(array.data(), 2);
  EXPECT_EQ(array[1].Re, 1.0);
  EXPECT_EQ(array[1].Im, 3.25);
  EXPECT_EQ(array[2].Re, 1.0 - std::ldexp(1.0, -53));
  EXPECT_EQ(array[2].Im, 3.75);
}

TEST(FFT, ImpulseGivesAllOnesExactly) {
  for (const std::int32_t n : {1, 2, 8, 1024}) {
    std::vector<Complex> x(n, Complex{0.0, 0.0});
    x[0] = Complex{1.0, 0.0};
    std::vector<Complex> array = OneBased(x);
    FFT(array.data(), n);
    for (std::int32_t k = 1; k <= n; ++k) {
      ASSERT_EQ(array[k].Re, 1.0) << "n=" << n << " element " << k;
      ASSERT_EQ(array[k].Im, 0.0) << "n=" << n << " element " << k;
    }
  }
}

TEST(FFT, ConstantGivesExactSumAndExactZeros) {
  for (const std::int32_t n : {2, 8, 1024}) {
    for (const double c : {1.0, -1000.0, 32767.0, -32768.0}) {
      std::vector<Complex> array = OneBased(std::vector<Complex>(n, {c, 0.0}));
      FFT(array.data(), n);
      EXPECT_EQ(array[1].Re, n * c) << "n=" << n << " c=" << c;
      EXPECT_EQ(array[1].Im, 0.0) << "n=" << n << " c=" << c;
      for (std::int32_t k = 2; k <= n; ++k) {
        ASSERT_EQ(array[k].Re, 0.0) << "n=" << n << " c=" << c << " element " << k;
        ASSERT_EQ(array[k].Im, 0.0) << "n=" << n << " c=" << c << " element " << k;
      }
    }
  }
}

TEST(FFT, ComplexExponentialPeaksAtItsBinAndConjugateAtTheMirror) {
  struct Case {
    std::int32_t n;
    std::int32_t k0;
  };
  for (const Case c : {Case{8, 1}, Case{64, 5}, Case{1024, 1}, Case{1024, 37}, Case{1024, 511}}) {
    for (const int sign : {+1, -1}) {
      std::vector<Complex> x(c.n);
      for (std::int32_t t = 0; t < c.n; ++t) {
        const long double angle =
            sign * 2 * std::numbers::pi_v<long double> * ((std::int64_t{c.k0} * t) % c.n) / c.n;
        x[t] = Complex{static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle))};
      }
      std::vector<Complex> array = OneBased(x);
      FFT(array.data(), c.n);
      const std::int32_t peak = sign > 0 ? c.k0 + 1 : c.n - c.k0 + 1;
      const double tolerance = 1e-12 * c.n;
      for (std::int32_t k = 1; k <= c.n; ++k) {
        const double expectedRe = k == peak ? c.n : 0.0;
        ASSERT_NEAR(array[k].Re, expectedRe, tolerance)
            << "n=" << c.n << " k0=" << c.k0 << " sign=" << sign << " element " << k;
        ASSERT_NEAR(array[k].Im, 0.0, tolerance)
            << "n=" << c.n << " k0=" << c.k0 << " sign=" << sign << " element " << k;
      }
    }
  }
}

TEST(FFT, LeavesElementZeroAndEverythingPastNAlone) {
  constexpr std::int32_t n = 1024;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<Complex> array(n + 2);
  for (Complex& c : array) {
    c = Complex{value(random), value(random)};
  }
  // Guards: a signalling-NaN pattern that no arithmetic would reproduce.
  const std::uint64_t pattern = 0x7FF4DEADBEEF5A5AULL;
  std::memcpy(&array[0], &pattern, sizeof pattern);
  std::memcpy(&array[0].Im, &pattern, sizeof pattern);
  std::memcpy(&array[n + 1], &pattern, sizeof pattern);
  std::memcpy(&array[n + 1].Im, &pattern, sizeof pattern);
  const Complex before0 = array[0], beforeEnd = array[n + 1];

  FFT(array.data(), n);

  EXPECT_EQ(std::memcmp(&array[0], &before0, sizeof(Complex)), 0);
  EXPECT_EQ(std::memcmp(&array[n + 1], &beforeEnd, sizeof(Complex)), 0);
}

TEST(FFT, MatchesTheLiteralAlgorithmBitForBit) {
  // Mostly zeros of both signs, so that signed zeros survive to the output,
  // with some exact integers and random values: the shortcut taken for the
  // first group must not change a single bit.
  std::mt19937 random(99);
  std::uniform_real_distribution<double> value(-32768.0, 32767.0);
  std::uniform_int_distribution<int> kind(0, 9);
  const auto pick = [&]() {
    const int k = kind(random);
    return k < 4 ? 0.0 : k < 8 ? -0.0 : k < 9 ? std::trunc(value(random)) : value(random);
  };
  for (int trial = 0; trial < 300; ++trial) {
    const std::int32_t n = trial == 0 ? 1024 : std::int32_t{2} << (trial % 6);
    std::vector<Complex> x(n);
    for (Complex& c : x) {
      c = Complex{pick(), pick()};
    }
    std::vector<Complex> expected = OneBased(x);
    LiteralFft(expected.data(), n);
    std::vector<Complex> array = OneBased(x);
    FFT(array.data(), n);
    for (std::int32_t k = 1; k <= n; ++k) {
      ASSERT_EQ(std::memcmp(&array[k], &expected[k], sizeof(Complex)), 0)
          << "trial " << trial << " n=" << n << " element " << k;
    }
  }
}

TEST(FFT, AgreesWithDirectDftOnRandomInput) {
  for (const std::int32_t n : {8, 1024}) {
    std::mt19937 random(20240607 + n);
    std::uniform_real_distribution<double> value(-32768.0, 32767.0);
    std::vector<Complex> x(n);
    for (Complex& c : x) {
      c = Complex{value(random), value(random)};
    }
    const std::vector<Complex> expected = ReferenceDft(x);
    std::vector<Complex> array = OneBased(x);
    FFT(array.data(), n);

    double worstError = 0, largest = 0;
    for (std::int32_t k = 0; k < n; ++k) {
      worstError = std::max(worstError, std::hypot(array[k + 1].Re - expected[k].Re,
                                                   array[k + 1].Im - expected[k].Im));
      largest = std::max(largest, std::hypot(expected[k].Re, expected[k].Im));
    }
    EXPECT_LT(worstError / largest, 1e-12) << "n=" << n;
  }
}

}  // namespace
