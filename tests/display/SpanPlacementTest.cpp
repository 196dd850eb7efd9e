// The samples of a time per screen, and the rolling screen: the newest
// samples held, drawn right-aligned while fewer than the span, moving left
// a column for every column's worth of new samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "display/Row.h"
#include "display/SpanPlacement.h"
#include "display/SpanRenderer.h"
#include "tests/support/Picture.h"

namespace {

TEST(SpanSamples, ForEverySpanAtTheRatesThatRoundIt) {
  struct Case {
    std::int32_t spanMs;
    std::uint32_t rateHz;
    std::size_t samples;
  };
  const Case cases[] = {
      {0, 44100, 256},    {0, 6000, 256},     {10, 44100, 441},     {10, 6000, 60},
      {10, 11025, 110},   {20, 11025, 221},   {50, 11025, 551},     {100, 11025, 1103},
      {500, 11025, 5513}, {200, 22050, 4410}, {1000, 32000, 32000}, {2000, 44100, 88200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpanSamples(c.spanMs, c.rateHz, 256), c.samples) << c.spanMs << " ms at " << c.rateHz;
  }
}

TEST(SpanRolls, FromHalfASecond) {
  for (const std::int32_t span : kSpansMs) {
    EXPECT_EQ(SpanRolls(span), span >= 500) << span << " ms";
  }
}

TEST(RollPlacement, TheNewestSpanOfWhatIsHeld) {
  struct Case {
    std::uint64_t total;
    std::size_t held;
    std::size_t span;
    std::uint64_t first;
    std::size_t count;
  };
  const Case cases[] = {
      {0, 0, 441, 0, 0},                        // nothing yet
      {300, 300, 441, 0, 300},                  // less than the span since the restart
      {1000, 1000, 441, 559, 441},              // the newest span
      {1000000, 262144, 88200, 911800, 88200},  // a full ring
      {1000000, 50000, 88200, 950000, 50000},   // a ring smaller than the span
  };
  for (const Case& c : cases) {
    const HistoryStretch s = RollPlacement(c.total, c.held, c.span);
    EXPECT_EQ(s.first, c.first) << c.total << " samples, " << c.held << " held, span " << c.span;
    EXPECT_EQ(s.count, c.count) << c.total << " samples, " << c.held << " held, span " << c.span;
  }
}

// A span of 1024 samples on 256 columns, four samples a column, growing by
// four samples a frame: until the span is full the columns left of the
// samples stay dark, and each frame's column c is the last frame's column
// c + 1. In lines mode the first column, whose join from the left has left
// the screen, and the last, which ends the line, are the exceptions.
TEST(RollPlacement, NewSamplesEnterAtTheRightAndTheTraceMovesLeft) {
  constexpr std::size_t kSpan = 1024;
  constexpr int kWidth = 256;
  constexpr int kHeight = 177;
  std::vector<std::int16_t> played(1600);
  for (std::size_t i = 0; i < played.size(); ++i) {
    played[i] = static_cast<std::int16_t>(
        std::lround(150 * std::sin(2 * std::numbers::pi * i / 37.0) + 60 * std::sin(i * 0.61)));
  }
  for (const std::int32_t mode : {1, 0}) {
    const int from = mode == 1 ? 1 : 0;
    const int to = mode == 1 ? kWidth - 3 : kWidth - 2;  // last column c compared
    std::vector<std::uint32_t> last;
    for (std::uint64_t total = 4; total <= played.size(); total += 4) {
      const HistoryStretch shown = RollPlacement(total, static_cast<std::size_t>(total), kSpan);
      const std::span<const std::int16_t> samples(played.data() + shown.first, shown.count);
      Picture picture(kWidth, kHeight);
      picture.canvas.Pen.Color = 0xFFFFFF;
      DrawSpan(picture.canvas, samples, kSpan, 200, OscilloscopeScale(kHeight), mode);
      const auto at = [&](int x, int y) { return static_cast<std::size_t>(y * kWidth + x); };
      const int dark = total < kSpan ? static_cast<int>((kSpan - total) / 4) : 0;
      // The first pixel that breaks either rule, if any.
      std::string broken;
      for (int y = 0; y < kHeight && broken.empty(); ++y) {
        for (int x = 0; x < dark && broken.empty(); ++x) {
          if (picture.pixels[at(x, y)] != 0xFF000000u) broken = "lit";
          if (!broken.empty()) broken += " at (" + std::to_string(x) + ", " + std::to_string(y);
        }
        for (int x = from; x <= to && !last.empty() && broken.empty(); ++x) {
          if (picture.pixels[at(x, y)] != last[at(x + 1, y)]) {
            broken = "not moved left at (" + std::to_string(x) + ", " + std::to_string(y);
          }
        }
      }
      ASSERT_EQ(broken, "") << ") with " << total << " samples held, linesMode " << mode;
      last = picture.pixels;
    }
  }
}

}  // namespace
