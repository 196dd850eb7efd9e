// Peak hold over the spectra of real blocks, and the dots that show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "analysis/PeakHold.h"
#include "analysis/SpectrumFrame.h"
#include "display/PeakDots.h"
#include "display/Row.h"
#include "tests/support/Picture.h"

namespace {

constexpr std::size_t kWidth = 256;
constexpr int kHeight = 177;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGreen = 0x008000;

// The spectrum values of a block of a tone at `bin` of the 1024-point
// transform (bin / 1024 of the rate).
std::vector<std::int16_t> ToneSpectrum(double bin) {
  std::vector<std::int16_t> block(kWidth);
  for (std::size_t i = 0; i < kWidth; ++i) {
    block[i] = static_cast<std::int16_t>(
        std::lround(8000 * std::sin(2 * std::numbers::pi * bin / 1024 * i)));
  }
  std::vector<Complex> work(4 * kWidth + 1);
  SpectrumPhase(block, work);
  return block;
}

TEST(PeakHold, AToneThatMovesLeavesBothPeaksAndClearForgetsThem) {
  std::vector<std::int16_t> peaks(kWidth);
  ClearPeaks(peaks);
  EXPECT_TRUE(std::all_of(peaks.begin(), peaks.end(), [](std::int16_t p) { return p == kNoPeak; }));
  const std::vector<std::int16_t> low = ToneSpectrum(40), high = ToneSpectrum(200);
  for (int block = 0; block < 6; ++block) HoldPeaks(peaks, block % 2 ? high : low);
  for (std::size_t k = 0; k < kWidth; ++k) {
    ASSERT_EQ(peaks[k], std::max(low[k], high[k])) << k;
  }
  EXPECT_GE(peaks[40], 3999);
  EXPECT_GE(peaks[200], 3999);
  // A block after the tone has gone lowers nothing.
  HoldPeaks(peaks, std::vector<std::int16_t>(kWidth, 0));
  EXPECT_GE(peaks[40], 3999);
  ClearPeaks(peaks);
  HoldPeaks(peaks, high);
  EXPECT_EQ(peaks, high);
}

// One dot per held column, in the given colour, at the trace's row; nothing
// where nothing is held or the row is off the screen; the pen as it was.
TEST(DrawPeakDots, OneDotPerHeldColumnAtTheTracesRow) {
  Picture picture{static_cast<int>(kWidth), kHeight, 0xFF000000u | kGreen};
  TCanvas& canvas = picture.canvas;
  canvas.Pen.Color = kWhite;
  std::vector<std::int16_t> peaks(kWidth, kNoPeak);
  peaks[0] = 0;      // the zero row, 167
  peaks[3] = 200;    // full scale: row 0
  peaks[7] = 100;    // half-way
  peaks[9] = 32767;  // far above the screen
  peaks[255] = 17;
  constexpr std::uint32_t kGain = 200;
  const float scale = SpectrumScale(kHeight);
  DrawPeakDots(canvas, peaks, kGain, scale, PeakHoldColor);
  EXPECT_EQ(canvas.Pen.Color, kWhite);
  EXPECT_TRUE(PictureIs(canvas, [&](int x, int y) {
    const std::int16_t p = peaks[static_cast<std::size_t>(x)];
    const bool dot = p != kNoPeak && RowOf(p, kGain, scale) == y;
    return dot ? PeakHoldColor : kGreen;
  }));
  EXPECT_EQ(canvas.Pixel(7, RowOf(100, kGain, scale)), PeakHoldColor);
}

// kNoPeak would land on the screen at the oscilloscope's scale and the least
// gain (row 161); it draws nothing all the same.
TEST(DrawPeakDots, NothingHeldDrawsNothing) {
  Picture picture{static_cast<int>(kWidth), kHeight, 0xFF000000u | kGreen};
  const std::vector<std::int16_t> peaks(kWidth, kNoPeak);
  DrawPeakDots(picture.canvas, peaks, 40000, OscilloscopeScale(kHeight), PeakHoldColor);
  EXPECT_TRUE(PictureIs(picture.canvas, [](int, int) { return kGreen; }));
}

}  // namespace
