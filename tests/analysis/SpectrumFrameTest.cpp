// The spectrum phase, value for value, on blocks whose spectra are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/SpectrumFrame.h"
#include "analysis/fft/ExtendedTruncate.h"

namespace {

constexpr std::size_t Width = 256;

// A block of Width samples repeating the given period.
std::vector<std::int16_t> Repeating(const std::vector<std::int16_t>& period) {
  std::vector<std::int16_t> block(Width);
  for (std::size_t i = 0; i < Width; ++i) {
    block[i] = period[i % period.size()];
  }
  return block;
}

// Work array of 4W + 1 elements full of garbage, as a fresh allocation or the
// previous block would leave it.
std::vector<Complex> DirtyWork() {
  return std::vector<Complex>(4 * Width + 1,
                              Complex{std::numeric_limits<double>::quiet_NaN(), 1e300});
}

std::vector<std::int16_t> Spectrum(std::vector<std::int16_t> block) {
  std::vector<Complex> work = DirtyWork();
  SpectrumPhase(block, work);
  return block;
}

TEST(TruncateExtended, TruncatesValuesThatRoundUpInDouble) {
  struct Case {
    long double value;
    std::int32_t expected;
  };
  // Values just under an integer round up to it in double; the result must
  // still be the integer below.
  const Case cases[] = {
      {0.0L, 0},
      {0.75L, 0},
      {1.0L - std::ldexp(1.0L, -60), 0},
      {2.0L - std::ldexp(1.0L, -62), 1},
      {499.0L, 499},
      {499.999L, 499},
      {32767.0L + std::ldexp(1.0L, -40), 32767},
      {32768.0L - std::ldexp(1.0L, -48), 32767},
      {32768.0L, 32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncateExtended(c.value), c.expected) << static_cast<double>(c.value);
  }
}

TEST(SpectrumPhase, SilenceGivesZeros) {
  const std::vector<std::int16_t> v = Spectrum(std::vector<std::int16_t>(Width, 0));
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](std::int16_t x) { return x == 0; }));
}

TEST(SpectrumPhase, ConstantBlockGivesItsMagnitudeAtZeroAndNullsEveryFourthBin) {
  for (const std::int16_t c : {1, -1, 3, 1000, -1000, 12345, -20001, 32767, -32767}) {
    const std::vector<std::int16_t> v = Spectrum(std::vector<std::int16_t>(Width, c));
    EXPECT_EQ(v[0], std::abs(c)) << "c=" << c;
    for (std::size_t k = 4; k < Width; k += 4) {
      ASSERT_EQ(v[k], 0) << "c=" << c << " k=" << k;
    }
  }
}

TEST(SpectrumPhase, ConstantThousandGivesTheSincLobes) {
  const std::array<std::int16_t, 9> expected = {1000, 900, 636, 300, 0, 180, 212, 128, 0};
  for (const std::int16_t c : {1000, -1000}) {
    const std::vector<std::int16_t> v = Spectrum(std::vector<std::int16_t>(Width, c));
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(v[k], expected[k]) << "c=" << c << " k=" << k;
    }
  }
}

TEST(SpectrumPhase, CosineAtAnEighthOfTheRatePeaksAtBin128) {
  const std::vector<std::int16_t> v =
      Spectrum(Repeating({1000, 707, 0, -707, -1000, -707, 0, 707}));
  EXPECT_EQ(v[128], 499);
  EXPECT_EQ(v[127], 448);
  EXPECT_EQ(v[129], 451);
  EXPECT_EQ(v[124], 0);
  EXPECT_EQ(v[132], 0);
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), 499);
}

TEST(SpectrumPhase, CosineAtThreeEighthsShowsOnlyLeakage) {
  const std::vector<std::int16_t> v =
      Spectrum(Repeating({1000, -707, 0, 707, -1000, 707, 0, -707}));
  const std::int16_t highest = *std::max_element(v.begin(), v.end());
  EXPECT_GT(highest, 0);
  EXPECT_LE(highest, 6);
  EXPECT_GE(*std::min_element(v.begin(), v.end()), 0);
}

TEST(SpectrumPhase, FullNegativeScaleIsClampedToTheTop) {
  // v_0 = 32768 does not fit; it must not wrap to -32768.
  const std::vector<std::int16_t> v = Spectrum(std::vector<std::int16_t>(Width, -32768));
  EXPECT_EQ(v[0], 32767);
  EXPECT_EQ(v[4], 0);
  EXPECT_GT(v[1], 0);
}

TEST(SpectrumPhase, TouchesNeitherElementZeroNorStaleData) {
  std::vector<Complex> work = DirtyWork();
  const Complex guard = work[0];

  // A loud block first, then silence in the same work array: nothing may
  // carry over, and element 0 stays as it was.
  std::vector<std::int16_t> loud = Repeating({32767, -32768, 12000, -5});
  SpectrumPhase(loud, work);
  EXPECT_NE(loud, Repeating({32767, -32768, 12000, -5}));

  std::vector<std::int16_t> silence(Width, 0);
  SpectrumPhase(silence, work);
  EXPECT_EQ(silence, std::vector<std::int16_t>(Width, 0));
  EXPECT_EQ(std::memcmp(&work[0], &guard, sizeof(Complex)), 0);
}

TEST(SpectrumPhase, WorksForOtherPowerOfTwoWidths) {
  // The phase follows the block's length: a constant still gives |c| at 0.
  for (const std::size_t width : {1u, 8u, 512u}) {
    std::vector<std::int16_t> block(width, -777);
    std::vector<Complex> work(4 * width + 1);
    SpectrumPhase(block, work);
    EXPECT_EQ(block[0], 777) << "width=" << width;
  }
}

}  // namespace
