// The clipped rasteriser against the plain Bresenham walk of the whole
// segment, filtered to the picture: same pixels, same count, same first
// pixel. Far ends beyond a full walk's reach are checked on known answers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/LineRaster.h"

namespace {

using Pixel = std::pair<std::int32_t, std::int32_t>;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;

// The classic walk over every step of the segment, end pixel excluded: the
// minor coordinate steps when the decision term is positive.
std::vector<Pixel> WalkInside(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                              int width, int height) {
  const std::int64_t dx = std::llabs(x1 - x0);
  const std::int64_t dy = std::llabs(y1 - y0);
  const std::int64_t sx = x1 < x0 ? -1 : 1;
  const std::int64_t sy = y1 < y0 ? -1 : 1;
  const bool xMajor = dx >= dy;
  const std::int64_t major = xMajor ? dx : dy;
  const std::int64_t minor = xMajor ? dy : dx;
  std::int64_t x = x0;
  std::int64_t y = y0;
  std::int64_t decision = 2 * minor - major;
  std::vector<Pixel> inside;
  for (std::int64_t k = 0; k < major; ++k) {
    if (x >= 0 && y >= 0 && x < width && y < height) inside.emplace_back(x, y);
    if (decision > 0) {
      (xMajor ? y : x) += xMajor ? sy : sx;
      decision -= 2 * major;
    }
    decision += 2 * minor;
    (xMajor ? x : y) += xMajor ? sx : sy;
  }
  return inside;
}

// Draws the clipped segment on a blank picture and compares it pixel by
// pixel with the expected ones.
testing::AssertionResult DrawsExactly(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                      std::int32_t y1, int width, int height,
                                      const std::vector<Pixel>& expected) {
  std::ostringstream what;
  what << "segment (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ") on " << width << "x"
       << height << ": ";
  const LineRun run = ClipLine(x0, y0, x1, y1, width, height);
  if (run.count != static_cast<std::int32_t>(expected.size())) {
    return testing::AssertionFailure()
           << what.str() << run.count << " pixels, expected " << expected.size();
  }
  if (!expected.empty() && Pixel(run.x, run.y) != expected.front()) {
    return testing::AssertionFailure()
           << what.str() << "starts at (" << run.x << ", " << run.y << "), expected ("
           << expected.front().first << ", " << expected.front().second << ")";
  }
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height, 0);
  FillLine(run, picture.data(), width, kInk);
  std::vector<std::uint32_t> want(picture.size(), 0);
  for (const auto& [x, y] : expected) want[static_cast<std::size_t>(y) * width + x] = kInk;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] != want[i]) {
      return testing::AssertionFailure() << what.str() << "pixel (" << i % width << ", "
                                         << i / width << ") is " << (picture[i] ? "set" : "clear");
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult MatchesWalk(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                     std::int32_t y1, int width, int height) {
  return DrawsExactly(x0, y0, x1, y1, width, height, WalkInside(x0, y0, x1, y1, width, height));
}

TEST(LineRaster, EverySegmentNearASmallPictureMatchesTheWalk) {
  // Every pair of ends in a band around a 7x5 picture: all octants, ties,
  // ends on each edge, and segments that only graze a corner.
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  int failures = 0;
  for (int x0 = -4; x0 <= kWidth + 3; ++x0) {
    for (int y0 = -4; y0 <= kHeight + 3; ++y0) {
      for (int x1 = -4; x1 <= kWidth + 3; ++x1) {
        for (int y1 = -4; y1 <= kHeight + 3; ++y1) {
          const auto result = MatchesWalk(x0, y0, x1, y1, kWidth, kHeight);
          EXPECT_TRUE(result);
          if (!result && ++failures > 10) return;
        }
      }
    }
  }
}

// Ends far off the picture on a line through a point near it, so that most
// segments cross the picture.
struct FarSegments {
  explicit FarSegments(std::uint64_t seed) : random(seed) {}

  std::array<std::int32_t, 4> Next(int width, int height, std::int64_t reach) {
    std::uniform_int_distribution<std::int64_t> nearX(-3, width + 2);
    std::uniform_int_distribution<std::int64_t> nearY(-3, height + 2);
    std::uniform_int_distribution<std::int64_t> far(-reach, reach);
    std::uniform_real_distribution<double> beyond(0.05, 3.0);
    const std::int64_t px = nearX(random);
    const std::int64_t py = nearY(random);
    const std::int64_t x0 = px + far(random);
    const std::int64_t y0 = py + far(random);
    const double t = beyond(random);
    const auto x1 =
        static_cast<std::int64_t>(static_cast<double>(px) + t * static_cast<double>(px - x0));
    const auto y1 =
        static_cast<std::int64_t>(static_cast<double>(py) + t * static_cast<double>(py - y0));
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
            static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1)};
  }

  std::mt19937_64 random;
};

TEST(LineRaster, RandomFarSegmentsMatchTheWalk) {
  struct Batch {
    int width, height;
    std::int64_t reach;
    int segments;
  };
  const Batch batches[] = {
      {23, 17, 50, 3000},      // short and steep or flat, many ties
      {23, 17, 5000, 2000},    //
      {256, 177, 5000, 1000},  // the screen
      {256, 177, 700000, 40},  // the screen at the highest gain
      {1, 1, 300000, 40},      // a one-pixel picture
  };
  FarSegments segments(20240521);
  int crossing = 0;
  for (const Batch& b : batches) {
    for (int i = 0; i < b.segments; ++i) {
      const auto [x0, y0, x1, y1] = segments.Next(b.width, b.height, b.reach);
      const auto expected = WalkInside(x0, y0, x1, y1, b.width, b.height);
      crossing += expected.empty() ? 0 : 1;
      ASSERT_TRUE(DrawsExactly(x0, y0, x1, y1, b.width, b.height, expected));
    }
  }
  // The generator is meant to aim at the picture; make sure it does.
  EXPECT_GT(crossing, 3000);
}

TEST(LineRaster, EndsAcrossTheWholeIntegerRange) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kBillion = 1 << 30;
  auto column = [](int x, int from, int to) {
    std::vector<Pixel> pixels;
    for (int y = from; from <= to ? y <= to : y >= to; y += from <= to ? 1 : -1) {
      pixels.emplace_back(x, y);
    }
    return pixels;
  };
  auto join = [](std::vector<Pixel> a, const std::vector<Pixel>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  EXPECT_TRUE(DrawsExactly(10, kMin, 10, kMax, 256, 177, column(10, 0, 176)));
  EXPECT_TRUE(DrawsExactly(10, kMax, 10, kMin, 256, 177, column(10, 176, 0)));
  std::vector<Pixel> row;
  for (int x = 255; x >= 0; --x) row.emplace_back(x, 5);
  EXPECT_TRUE(DrawsExactly(kMax, 5, kMin, 5, 256, 177, row));

  // One column over 2^31 rows: the minor step falls exactly half-way, at
  // row 0, and the walk keeps its column there.
  EXPECT_TRUE(
      DrawsExactly(5, -kBillion, 6, kBillion, 256, 177, join(column(5, 0, 0), column(6, 1, 176))));
  EXPECT_TRUE(DrawsExactly(6, kBillion, 5, -kBillion, 256, 177, column(6, 176, 0)));

  // Slopes 1 and 1/2 from one end of the range to the other.
  std::vector<Pixel> diagonal;
  for (int i = 0; i < 177; ++i) diagonal.emplace_back(i, i);
  EXPECT_TRUE(DrawsExactly(-kBillion, -kBillion, kBillion, kBillion, 256, 177, diagonal));
  std::vector<Pixel> half;
  for (int x = 0; x < 256; ++x) half.emplace_back(x, x / 2);
  EXPECT_TRUE(DrawsExactly(kMin, -kBillion, kMax - 1, kBillion - 1, 256, 177, half));
}

TEST(LineRaster, SegmentsOfNoLengthOrMissingThePictureSetNothing) {
  EXPECT_TRUE(DrawsExactly(3, 3, 3, 3, 8, 8, {}));
  EXPECT_TRUE(DrawsExactly(-5, -1, 20, -1, 8, 8, {}));   // above
  EXPECT_TRUE(DrawsExactly(8, -100, 8, 100, 8, 8, {}));  // right of it
  EXPECT_TRUE(DrawsExactly(-3, 1, 1, -3, 8, 8, {}));     // passes the corner
  EXPECT_TRUE(DrawsExactly(
      0, 8, 0, 0, 8, 8,
      {{0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}));  // ends at the edge, excluded
}

// A one-column segment splits between its two columns as the walk does:
// every rise up to 2000 rows each way, from a start inside a tall picture.
TEST(LineRaster, PixelsInFirstColumnFollowTheWalk) {
  for (std::int64_t rise = -2000; rise <= 2000; ++rise) {
    const std::int64_t y0 = rise < 0 ? 2000 : 0;
    std::int64_t first = 0;
    for (const auto& [x, y] : WalkInside(0, y0, 1, y0 + rise, 2, 4001)) first += x == 0;
    EXPECT_EQ(PixelsInFirstColumn(rise), first) << "rise " << rise;
  }
}

}  // namespace
