// The analyser's windows, its long transform and the level of a bin, against
// a plain DFT in extended precision and against tones whose levels are known.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/BinLevels.h"
#include "analysis/SpectrumWindow.h"
#include "analysis/fft/LongTransform.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

std::vector<double> Window(SpectrumWindowKind kind, std::size_t n) {
  std::vector<double> w(n);
  FillSpectrumWindow(kind, w);
  return w;
}

TEST(SpectrumWindowTest, PointsMatchTheirCosineSums) {
  struct Case {
    SpectrumWindowKind kind;
    std::vector<long double> a;  // a0, a1, ... with w = a0 - a1 cos + a2 cos - ...
  };
  const Case cases[] = {
      {SpectrumWindowKind::Rectangle, {1.0L}},
      {SpectrumWindowKind::Hann, {0.5L, 0.5L}},
      {SpectrumWindowKind::BlackmanHarris, {0.35875L, 0.48829L, 0.14128L, 0.01168L}},
      {SpectrumWindowKind::FlatTop,
       {0.21557895L, 0.41663158L, 0.277263158L, 0.083578947L, 0.006947368L}},
  };
  for (const Case& c : cases) {
    for (const std::size_t n : {8u, 256u, 4096u}) {
      const std::vector<double> w = Window(c.kind, n);
      for (std::size_t i = 0; i < n; ++i) {
        long double expected = 0.0L;
        for (std::size_t t = 0; t < c.a.size(); ++t) {
          const long double sign = t % 2 == 0 ? 1.0L : -1.0L;
          expected += sign * c.a[t] * std::cos(2.0L * kPi * t * i / n);
        }
        ASSERT_NEAR(w[i], static_cast<double>(expected), 1e-15)
            << "window " << static_cast<int>(c.kind) << ", N " << n << ", n " << i;
        // Periodic: symmetric about N/2, the point N itself left out.
        if (i > 0) {
          ASSERT_EQ(w[i], w[n - i]) << "N " << n << ", n " << i;
        }
      }
    }
  }
  // The periodic Hann is 0 at n = 0 and 1 at N/2; the rectangle sums to N.
  const std::vector<double> hann = Window(SpectrumWindowKind::Hann, 16);
  EXPECT_EQ(hann[0], 0.0);
  EXPECT_EQ(hann[8], 1.0);
  EXPECT_EQ(WindowSum(Window(SpectrumWindowKind::Rectangle, 1024)), 1024.0);
  EXPECT_DOUBLE_EQ(WindowSum(Window(SpectrumWindowKind::Hann, 1024)), 512.0);
}

TEST(LongTransformTest, EqualsAPlainTransformOnSmallSizes) {
  std::mt19937 random(19);
  std::uniform_real_distribution<double> sample(-32768.0, 32767.0);
  for (const std::size_t n : {2u, 4u, 6u, 16u, 64u, 100u}) {
    LongTransform transform(n);
    ASSERT_EQ(transform.Length(), n);
    for (double& x : transform.Input()) x = sample(random);
    const std::vector<double> input(transform.Input().begin(), transform.Input().end());
    const std::span<const std::complex<double>> bins = transform.Run();
    ASSERT_EQ(bins.size(), n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) {
      std::complex<long double> expected = 0.0L;
      for (std::size_t i = 0; i < n; ++i) {
        const long double angle = -2.0L * kPi * static_cast<long double>(k * i % n) / n;
        expected += static_cast<long double>(input[i]) *
                    std::complex<long double>(std::cos(angle), std::sin(angle));
      }
      EXPECT_NEAR(bins[k].real(), static_cast<double>(expected.real()), 1e-9 * 32768 * n)
          << "N " << n << ", k " << k;
      EXPECT_NEAR(bins[k].imag(), static_cast<double>(expected.imag()), 1e-9 * 32768 * n)
          << "N " << n << ", k " << k;
    }
    // The input is kept for the caller.
    EXPECT_TRUE(std::equal(input.begin(), input.end(), transform.Input().begin()));
  }
}

// A sine of peak A on bin k's centre reads 20 log10(A / 32768) dBFS at k
// through every window; at half a bin off, the flat top still reads it
// within its 0.01 dB, and the others lose their known scalloping.
TEST(BinLevelsTest, ASineReadsItsPeakThroughEveryWindow) {
  constexpr std::size_t kN = 4096;
  struct Case {
    SpectrumWindowKind kind;
    double offBinLossDb;  // the loss half a bin off the centre
  };
  const Case cases[] = {
      {SpectrumWindowKind::Rectangle, -3.92},
      {SpectrumWindowKind::Hann, -1.42},
      {SpectrumWindowKind::BlackmanHarris, -0.83},
      {SpectrumWindowKind::FlatTop, 0.0},
  };
  for (const Case& c : cases) {
    const std::vector<double> w = Window(c.kind, kN);
    for (const double offset : {0.0, 0.5}) {
      for (const double peak : {32768.0, 3276.8}) {
        LongTransform transform(kN);
        const double bin = 300.0 + offset;
        for (std::size_t i = 0; i < kN; ++i) {
          transform.Input()[i] =
              w[i] * peak * std::sin(2.0 * std::numbers::pi * bin * static_cast<double>(i) / kN);
        }
        std::vector<double> levels(kN / 2 + 1);
        BinLevels(transform.Run(), WindowSum(w), levels);
        const double expected =
            20.0 * std::log10(peak / 32768.0) + (offset > 0 ? c.offBinLossDb : 0);
        EXPECT_NEAR(levels[300], expected, offset > 0 ? 0.02 : 1e-9)
            << "window " << static_cast<int>(c.kind) << ", offset " << offset << ", peak " << peak;
      }
    }
  }
}

TEST(BinLevelsTest, SilenceIsMinusInfinityNeverNaN) {
  LongTransform transform(1024);
  std::vector<double> levels(513, 1.0);
  BinLevels(transform.Run(), 1024.0, levels);
  for (const double level : levels) ASSERT_TRUE(std::isinf(level) && level < 0);
}

}  // namespace
