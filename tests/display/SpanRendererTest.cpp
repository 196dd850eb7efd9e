// A span drawn by columns of extremes, pixel for pixel against the line
// through every sample (each at its column) that the canvas draws one
// LineTo at a time, and against DrawTrace where a column holds one sample:
// on every short stretch on small screens, then on random spans of the real
// screen. Then what the columns are for: a tone far above their rate fills
// its band, a slope has no gaps, a short history sits at the right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "display/Row.h"
#include "display/SpanRenderer.h"
#include "display/TraceRenderer.h"
#include "tests/support/EverySequence.h"
#include "tests/support/Picture.h"

namespace {

using Samples = std::vector<std::int16_t>;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// The column that shows each span position p: the c with
// floor(c S / W) <= p < floor((c + 1) S / W).
std::vector<int> ColumnsOf(std::size_t span, int width) {
  std::vector<int> columns(span, -1);
  for (int c = 0; c < width; ++c) {
    const std::size_t begin = static_cast<std::size_t>(c) * span / width;
    const std::size_t end = static_cast<std::size_t>(c + 1) * span / width;
    for (std::size_t p = begin; p < end; ++p) columns[p] = c;
  }
  return columns;
}

// Lines: one LineTo per sample, right-aligned in the span.
void DrawEverySample(TCanvas& canvas, const Samples& samples, std::size_t span,
                     std::uint32_t gainDivisor, float scale) {
  const std::vector<int> columns = ColumnsOf(span, canvas.Width());
  const std::size_t offset = span - samples.size();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int column = columns[offset + i];
    const std::int32_t row = RowOf(samples[i], gainDivisor, scale);
    if (i == 0) canvas.MoveTo(column, row);
    canvas.LineTo(column, row);
  }
}

// Dots: each column's highest and lowest row among the rows of its samples.
std::vector<std::pair<int, std::int32_t>> ColumnEnds(const Samples& samples, std::size_t span,
                                                     int width, std::uint32_t gainDivisor,
                                                     float scale) {
  const std::vector<int> columns = ColumnsOf(span, width);
  std::vector<std::int32_t> top(static_cast<std::size_t>(width), INT32_MAX);
  std::vector<std::int32_t> bottom(static_cast<std::size_t>(width), INT32_MIN);
  const std::size_t offset = span - samples.size();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto c = static_cast<std::size_t>(columns[offset + i]);
    const std::int32_t row = RowOf(samples[i], gainDivisor, scale);
    top[c] = std::min(top[c], row);
    bottom[c] = std::max(bottom[c], row);
  }
  std::vector<std::pair<int, std::int32_t>> ends;
  for (int c = 0; c < width; ++c) {
    if (top[static_cast<std::size_t>(c)] == INT32_MAX) continue;
    ends.emplace_back(c, top[static_cast<std::size_t>(c)]);
    ends.emplace_back(c, bottom[static_cast<std::size_t>(c)]);
  }
  return ends;
}

// DrawSpan's picture against the oracle's, both on black.
testing::AssertionResult DrawsAsTheOracle(const Samples& samples, std::size_t span, int width,
                                          int height, std::uint32_t gainDivisor, float scale,
                                          std::int32_t linesMode) {
  Picture got(width, height);
  got.canvas.Pen.Color = kWhite;
  DrawSpan(got.canvas, samples, span, gainDivisor, scale, linesMode);
  Picture want(width, height);
  want.canvas.Pen.Color = kWhite;
  if (linesMode == 1) {
    DrawEverySample(want.canvas, samples, span, gainDivisor, scale);
  } else {
    for (const auto& [x, y] : ColumnEnds(samples, span, width, gainDivisor, scale)) {
      want.canvas.MoveTo(x, y);
      want.canvas.LineTo(x + 1, y);
    }
  }
  return PictureIs(got.canvas, [&](int x, int y) { return want.canvas.Pixel(x, y); });
}

std::string Describe(const Samples& samples, std::size_t span, int width, std::int32_t mode) {
  std::string text = (mode == 1 ? "lines, span " : "dots, span ") + std::to_string(span) + " on " +
                     std::to_string(width) + " columns, samples";
  for (const std::int16_t s : samples) text += " " + std::to_string(s);
  return text;
}

// Every stretch of up to 5 samples of six values (rows 10, 6, 4, 3, 1 and
// -3 of a 9-row screen: below, inside, at the edges and above), on 1 to 5
// columns, in spans from the samples held to twice the columns.
TEST(DrawSpan, DrawsEveryShortStretchAsTheLineThroughEverySample) {
  const std::int16_t values[] = {-6, -2, 0, 1, 3, 7};
  constexpr std::uint32_t kGain = 4;
  constexpr float kScale = 4.0f;  // row 4 - v
  constexpr int kHeight = 9;
  ForEverySequence(values, 5, [&](const Samples& samples) {
    for (int width = 1; width <= 5; ++width) {
      for (std::size_t span = samples.size(); span <= 2 * static_cast<std::size_t>(width) + 1;
           ++span) {
        for (const std::int32_t mode : {1, 0}) {
          ASSERT_TRUE(DrawsAsTheOracle(samples, span, width, kHeight, kGain, kScale, mode))
              << Describe(samples, span, width, mode);
        }
      }
    }
  });
}

// Random spans from a few samples to 2 s at 44100 on the 256x177 screen
// and on a wider one, partly held, of tones, noise and steps at gains from
// the lowest to the highest.
TEST(DrawSpan, DrawsRandomSpansAsTheLineThroughEverySample) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const std::size_t spans[] = {60, 255, 256, 257, 441, 1103, 4410, 22050, 88200};
  const std::uint32_t gains[] = {40000, 5000, 200, 10};
  const float scale = OscilloscopeScale(177);
  for (int round = 0; round < 72; ++round) {
    const std::size_t span = spans[static_cast<std::size_t>(round) % std::size(spans)];
    const std::uint32_t gain = gains[static_cast<std::size_t>(round / 9) % std::size(gains)];
    const auto held = round % 2 ? span : static_cast<std::size_t>(span * unit(random)) + 1;
    Samples samples(held);
    const double period = 1 + 3000 * unit(random);
    const double amplitude = 32767 * unit(random);
    for (std::size_t i = 0; i < held; ++i) {
      double v = amplitude * std::sin(2 * std::numbers::pi * i / period);
      if (round % 3 == 1) v = amplitude * (2 * unit(random) - 1);
      if (round % 3 == 2) v = std::fmod(i, period) < period / 2 ? amplitude : -amplitude;
      samples[i] = static_cast<std::int16_t>(std::lround(v));
    }
    const int width = round % 4 == 3 ? 301 : 256;
    for (const std::int32_t mode : {1, 0}) {
      ASSERT_TRUE(DrawsAsTheOracle(samples, span, width, 177, gain, scale, mode))
          << "round " << round << ": " << held << " of " << span << " samples on " << width
          << " columns, gain " << gain << (mode == 1 ? ", lines" : ", dots");
    }
  }
}

// A span of 256 samples on 256 columns is today's block: DrawTrace's
// picture in both styles, on the green screen with its frame.
TEST(DrawSpan, OneSamplePerColumnIsDrawTrace) {
  std::mt19937 random(23);
  for (const std::uint32_t gain : {40000u, 200u, 10u}) {
    // Rows over the whole screen and a little beyond it.
    const int reach = std::min<int>(32767, static_cast<int>(gain) * 6 / 5);
    std::uniform_int_distribution<int> sample(-reach, reach);
    for (const std::int32_t mode : {1, 0}) {
      Samples block(256);
      for (std::int16_t& s : block) s = static_cast<std::int16_t>(sample(random));
      Picture today(256, 177);
      Picture span(256, 177);
      for (Picture* p : {&today, &span}) {
        p->canvas.Pen.Color = kWhite;
        p->canvas.Brush.Color = 0x008000;
        ClearScreen(p->canvas);
      }
      DrawTrace(today.canvas, block, gain, OscilloscopeScale(177), mode);
      DrawSpan(span.canvas, block, 256, gain, OscilloscopeScale(177), mode);
      EXPECT_EQ(span.pixels, today.pixels) << "gain " << gain << ", linesMode " << mode;
    }
  }
}

// 10 kHz at full scale, 1 s at 44100/s, gain 40000: every column holds
// some 39 periods, so each one is lit from the row of the tone's top to
// the row of its bottom, with nothing outside. One sample in 172, as a
// plain decimation would draw, would show a slow alias instead.
TEST(DrawSpan, AToneFarAboveTheColumnsRateIsAFullBand) {
  Samples samples(44100);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(30000 * std::sin(2 * std::numbers::pi * 10000.0 * i / 44100)));
  }
  const float scale = OscilloscopeScale(177);
  const std::int32_t top = RowOf(30000, 40000, scale);
  const std::int32_t bottom = RowOf(-30000, 40000, scale);
  for (const std::int32_t mode : {1, 0}) {
    Picture picture(256, 177);
    picture.canvas.Pen.Color = kWhite;
    DrawSpan(picture.canvas, samples, samples.size(), 40000, scale, mode);
    EXPECT_TRUE(PictureIs(picture.canvas, [&](int, int y) {
      const bool lit = mode == 1 ? y >= top && y <= bottom : y == top || y == bottom;
      return lit ? kWhite : kBlack;
    })) << (mode == 1 ? "lines" : "dots");
  }
}

// A full-scale sine of 3 periods in 10 ms at 44100/s (441 samples, under
// two a column) at gain 40000: most columns of its slopes step several rows
// from the last. In lines mode each column is one unbroken run of rows that
// meets the next column's run, corner to corner at least.
TEST(DrawSpan, ASlopeHasNoGaps) {
  Samples samples(441);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(32767 * std::sin(2 * std::numbers::pi * 3.0 * i / 441)));
  }
  Picture picture(256, 177);
  picture.canvas.Pen.Color = kWhite;
  DrawSpan(picture.canvas, samples, samples.size(), 40000, OscilloscopeScale(177), 1);
  int steep = 0;
  int previousTop = 0;
  int previousBottom = 0;
  for (int x = 0; x < 256; ++x) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < 177; ++y) {
      if (picture.canvas.Pixel(x, y) != kWhite) continue;
      if (top < 0) top = y;
      ASSERT_TRUE(bottom < 0 || bottom == y - 1) << "column " << x << " is broken at row " << y;
      bottom = y;
    }
    ASSERT_GE(top, 0) << "column " << x << " is empty";
    if (x > 0) {
      EXPECT_TRUE(top <= previousBottom + 1 && bottom >= previousTop - 1)
          << "a gap between columns " << x - 1 << " and " << x;
    }
    steep += bottom - top >= 2;
    previousTop = top;
    previousBottom = bottom;
  }
  EXPECT_GT(steep, 100) << "the fixture must have steep columns";
}

// 300 samples of a 1000-sample span: columns 0 to 178 show positions below
// 699 and stay dark; column 179 shows 699 to 702, of which 700 on are held.
// A flat line stops short of its last sample, as DrawTrace's does: the
// last column holds nothing else, so it is dark in lines mode.
TEST(DrawSpan, AHistoryShorterThanTheSpanSitsAtTheRight) {
  const Samples samples(300, 0);  // row 88
  for (const std::int32_t mode : {1, 0}) {
    Picture picture(256, 177);
    picture.canvas.Pen.Color = kWhite;
    DrawSpan(picture.canvas, samples, 1000, 40000, OscilloscopeScale(177), mode);
    const int last = mode == 1 ? 254 : 255;
    EXPECT_TRUE(PictureIs(picture.canvas, [&](int x, int y) {
      return x >= 179 && x <= last && y == 88 ? kWhite : kBlack;
    })) << (mode == 1 ? "lines" : "dots");
  }
  // Of more samples than the span, only the newest are drawn.
  Samples longer(1200, 0);
  std::fill(longer.begin(), longer.begin() + 200, static_cast<std::int16_t>(30000));
  Picture picture(256, 177);
  picture.canvas.Pen.Color = kWhite;
  DrawSpan(picture.canvas, longer, 1000, 40000, OscilloscopeScale(177), 0);
  EXPECT_TRUE(PictureIs(picture.canvas, [](int, int y) { return y == 88 ? kWhite : kBlack; }));
}

TEST(SpanColumnStart, SplitsTheSpanEvenly) {
  struct Case {
    std::size_t column;
    std::size_t span;
    std::size_t start;
  };
  const Case cases[] = {{0, 88200, 0}, {1, 88200, 344}, {128, 88200, 44100}, {256, 88200, 88200},
                        {1, 441, 1},   {2, 441, 3},     {255, 441, 439},     {3, 60, 0},
                        {5, 60, 1},    {255, 60, 59},   {256, 60, 60},       {100, 256, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpanColumnStart(c.column, c.span, 256), c.start)
        << "column " << c.column << " of a span of " << c.span;
  }
}

}  // namespace
