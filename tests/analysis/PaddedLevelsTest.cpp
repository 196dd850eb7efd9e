// Every bin of a block padded into a longer transform: a sine on a bin's
// centre at its level, no signal at -infinity, and nothing left over from
// an earlier, longer block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/PaddedLevels.h"

namespace {

std::vector<double> Levels(std::span<const std::int16_t> block, LongTransform& transform) {
  std::vector<double> levels(transform.Length() / 2);
  PaddedLevels(block, transform, levels);
  return levels;
}

TEST(PaddedLevelsTest, ASineOnABinsCentreReadsItsPeakInDbfs) {
  LongTransform transform(1024);
  const struct {
    std::size_t bin;
    double peak;
  } cases[] = {{100, 16384}, {300, 32767}, {511, 1000}, {4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bin);
    // A whole number of cycles over 256 samples: the bin is a multiple of 4.
    const std::size_t bin = c.bin / 4 * 4;
    std::vector<std::int16_t> block(256);
    for (std::size_t n = 0; n < block.size(); ++n) {
      block[n] = static_cast<std::int16_t>(
          std::lround(c.peak * std::cos(2 * std::numbers::pi * bin * n / 1024.0)));
    }
    const auto levels = Levels(block, transform);
    ASSERT_EQ(levels.size(), 512u);
    // Rounding the samples moves the level by a little.
    EXPECT_NEAR(levels[bin], 20 * std::log10(c.peak / 32768),
                0.01 + 20 * std::log10(1 + 0.5 / c.peak));
  }
}

TEST(PaddedLevelsTest, NoSignalIsMinusInfinityAndNothingCarriesOver) {
  LongTransform transform(1024);
  const double minusInf = -std::numeric_limits<double>::infinity();
  for (const auto& level : Levels(std::vector<std::int16_t>(256), transform)) {
    EXPECT_EQ(level, minusInf);
  }
  for (const auto& level : Levels({}, transform)) EXPECT_EQ(level, minusInf);

  std::mt19937 random(3);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  std::vector<std::int16_t> longer(1024), block(256);
  for (auto& s : longer) s = static_cast<std::int16_t>(sample(random));
  for (auto& s : block) s = static_cast<std::int16_t>(sample(random));
  LongTransform fresh(1024);
  const auto expected = Levels(block, fresh);
  Levels(longer, transform);
  EXPECT_EQ(Levels(block, transform), expected);
}

}  // namespace
