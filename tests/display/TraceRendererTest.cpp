// Pixel-exact pictures of the 256x177 screen: the cleared screen, and traces
// drawn on a black picture so that every pixel the trace sets, and every one
// it leaves, shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <utility>

#include "display/Row.h"
#include "display/TraceRenderer.h"
#include "tests/support/Picture.h"

namespace {

using Pixel = std::pair<int, int>;
constexpr int kWidth = 256;
constexpr int kHeight = 177;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGreen = 0x008000;

class TraceRenderer : public testing::Test {
 protected:
  void SetUp() override {
    canvas.Pen.Color = kWhite;
    canvas.Brush.Color = kGreen;
    canvas.SetOnChange([this] { ++changes; });
  }

  void Draw(float scale) { DrawTrace(canvas, block, gainDivisor, scale, linesMode); }

  // The picture is white exactly at the given pixels, black elsewhere.
  testing::AssertionResult LitExactly(const std::set<Pixel>& lit) const {
    return PictureIs(canvas, [&](int x, int y) { return lit.count({x, y}) ? kWhite : kBlack; });
  }

  Picture picture{kWidth, kHeight};
  TCanvas& canvas = picture.canvas;
  std::array<std::int16_t, kWidth> block{};
  std::uint32_t gainDivisor = 200;
  std::int32_t linesMode = 1;
  int changes = 0;
};

TEST_F(TraceRenderer, ClearScreenLeavesAWhiteFrameAroundGreen) {
  picture.pixels.assign(picture.pixels.size(), 0xFF123456u);
  ClearScreen(canvas);
  EXPECT_TRUE(PictureIs(canvas, [](int x, int y) {
    const bool frame = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
    return frame ? kWhite : kGreen;
  }));
  EXPECT_EQ(changes, 1);
}

TEST_F(TraceRenderer, FlatBlockIsOneRowWithoutTheLastColumn) {
  gainDivisor = 40000;
  linesMode = 1;
  Draw(OscilloscopeScale(kHeight));
  std::set<Pixel> lit;
  for (int x = 0; x <= 254; ++x) lit.insert({x, 88});
  EXPECT_TRUE(LitExactly(lit));
  EXPECT_EQ(changes, kWidth) << "one LineTo per column";
}

TEST_F(TraceRenderer, LinesJoinNeighbouringRowsColumnByColumn) {
  linesMode = 1;
  for (int i = 0; i < kWidth; ++i) block[i] = i % 2 ? -2 : 0;  // rows 89 and 88
  Draw(OscilloscopeScale(kHeight));
  std::set<Pixel> lit;
  for (int x = 0; x <= 254; ++x) lit.insert({x, x % 2 ? 89 : 88});
  EXPECT_TRUE(LitExactly(lit));
}

TEST_F(TraceRenderer, LinesBetweenDistantRowsSkipNoColumn) {
  linesMode = 1;
  for (int i = 0; i < kWidth; ++i) block[i] = i % 2 ? -80 : 0;  // rows 123 and 88
  Draw(OscilloscopeScale(kHeight));
  for (int x = 0; x < kWidth; ++x) {
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
      if (canvas.Pixel(x, y) != kWhite) continue;
      ++lit;
      EXPECT_TRUE(y >= 88 && y <= 123) << "(" << x << ", " << y << ") lies off the trace";
    }
    EXPECT_GT(lit, 0) << "column " << x << " skipped";
  }
  // The steep last segment reaches into column 255, but not its end point.
  EXPECT_EQ(canvas.Pixel(255, 123), kBlack) << "the last point is drawn";
  EXPECT_EQ(canvas.Pixel(255, 122), kWhite);
}

TEST_F(TraceRenderer, DotsAreOnePixelPerColumnWhoseRowIsOnTheScreen) {
  for (int i = 0; i < kWidth; ++i) block[i] = static_cast<std::int16_t>(i * 37 % 601 - 300);
  block[7] = -32768;
  block[9] = 32767;
  const auto before = block;
  const float scale = OscilloscopeScale(kHeight);
  std::set<Pixel> lit;
  int offScreen = 0;
  for (int x = 0; x < kWidth; ++x) {
    const int row = RowOf(block[x], gainDivisor, scale);
    if (row >= 0 && row < kHeight) {
      lit.insert({x, row});
    } else {
      ++offScreen;
    }
  }
  ASSERT_GT(offScreen, 20) << "the fixture must put rows above and below the screen";

  for (const std::int32_t dotsMode : {0, 2}) {  // anything but 1 draws dots
    picture.pixels.assign(picture.pixels.size(), 0xFF000000u);
    changes = 0;
    linesMode = dotsMode;
    Draw(scale);
    EXPECT_TRUE(LitExactly(lit)) << "linesMode " << dotsMode;
    EXPECT_EQ(changes, kWidth) << "one LineTo per column";
  }
  EXPECT_EQ(block, before) << "the block is read, never written";
}

TEST_F(TraceRenderer, RowsHalfAMillionAwayLeaveThroughTheEdgeWithoutWrapping) {
  gainDivisor = 10;
  linesMode = 1;
  block[1] = 32767;   // row -547041
  block[3] = -32768;  // row 547392; every other value 0, row 167
  Draw(SpectrumScale(kHeight));
  std::set<Pixel> lit;
  for (int y = 0; y <= 167; ++y) lit.insert({0, y});    // up and out at the top
  for (int y = 0; y <= 176; ++y) lit.insert({2, y});    // back in, and out at the bottom
  for (int y = 168; y <= 176; ++y) lit.insert({4, y});  // back up, end pixel excluded
  for (int x = 4; x <= 254; ++x) lit.insert({x, 167});
  EXPECT_TRUE(LitExactly(lit));
}

}  // namespace
