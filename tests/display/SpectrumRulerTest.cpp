// The ruler's picture: the design's, drawn from its ticks, equals the
// picture in the resources pixel for pixel; the log axis's ticks stand in
// the columns of their frequencies.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/axes/SpectrumAxis.h"
#include "display/axes/SpectrumRuler.h"

namespace {

// Checks the ruler in two halves: the ticks as data and the pixels DrawRuler makes of them. The
// linear axes' ticks are drawn and held against the XPM resource that ReadXpm decodes, while the
// log axis's ticks are checked by column, length and count at several rates. A last test paints
// log ticks and predicts each pixel from the tick list alone, so it needs no reference picture.
constexpr int kColumns = 256;
constexpr int kRulerHeight = 16;
constexpr std::uint32_t kRates[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};

// The quoted pixel rows of an XPM file with one character per pixel and
// the colours it names, as 0x00BBGGRR.
struct Xpm {
  std::vector<std::string> rows;
  std::map<char, std::uint32_t> colors;
};

// Relies on the order of the quoted strings: the size header, then one entry per colour, then the
// pixel rows. A file that cannot be opened yields an empty Xpm, which the caller notices by its
// row count.
Xpm ReadXpm(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> quoted;
  for (std::string line; std::getline(file, line);) {
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    // A line with a single quote mark has close equal to open and is skipped.
    if (open != std::string::npos && close > open)
      quoted.push_back(line.substr(open + 1, close - open - 1));
  }
  Xpm xpm;
  if (quoted.empty()) return xpm;
  int width = 0, height = 0, colors = 0;
  std::sscanf(quoted[0].c_str(), "%d %d %d", &width, &height, &colors);
  for (int i = 1; i <= colors && i < static_cast<int>(quoted.size()); ++i) {
    const std::string& entry = quoted[static_cast<std::size_t>(i)];
    const auto hash = entry.find('#');
    const std::uint32_t rgb = std::stoul(entry.substr(hash + 1), nullptr, 16);
    // The entry's first character is the key, even when it is a space. Red and blue change places:
    // #123456 becomes 0x563412.
    xpm.colors[entry[0]] =
        ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);  // to 0x00BBGGRR
  }
  xpm.rows.assign(quoted.begin() + 1 + colors, quoted.end());
  return xpm;
}

struct Picture {
  // Members are initialised in declaration order, so pixels must stay declared before canvas,
  // which takes its data pointer.
  explicit Picture(int width)
      : pixels(static_cast<std::size_t>(width * kRulerHeight), 0),
        canvas(pixels.data(), width, kRulerHeight, width) {}
  std::vector<std::uint32_t> pixels;
  TCanvas canvas;
};

TEST(SpectrumRulerTest, TheDesignsTicksDrawTheDesignsPicture) {
  const Xpm xpm = ReadXpm(TARVISK_RESOURCES_DIR "/ruler.xpm");
  ASSERT_EQ(xpm.rows.size(), static_cast<std::size_t>(kRulerHeight)) << "ruler.xpm unreadable";
  Picture picture(kColumns);
  // An arbitrary colour, set so that the check after the drawing can tell whether DrawRuler
  // restored the pen.
  picture.canvas.Pen.Color = 0x123456;
  DrawRuler(picture.canvas, FifthsRulerTicks());
  for (int y = 0; y < kRulerHeight; ++y) {
    const std::string& row = xpm.rows[static_cast<std::size_t>(y)];
    ASSERT_EQ(row.size(), static_cast<std::size_t>(kColumns));
    for (int x = 0; x < kColumns; ++x) {
      ASSERT_EQ(picture.canvas.Pixel(x, y), xpm.colors.at(row[static_cast<std::size_t>(x)]))
          << "pixel " << x << ", " << y;
    }
  }
  EXPECT_EQ(picture.canvas.Pen.Color, 0x123456u) << "the pen is given back";
  for (const SpectrumAxis axis : {SpectrumAxis::Quarter, SpectrumAxis::Half}) {
    const std::vector<RulerTick> ticks = SpectrumRulerTicks(axis, 44100, kColumns);
    // The four-iterator form also fails when the lengths differ. Begin and end come from separate
    // calls, so FifthsRulerTicks must return a reference to one container.
    EXPECT_TRUE(std::equal(ticks.begin(), ticks.end(), FifthsRulerTicks().begin(),
                           FifthsRulerTicks().end()));
  }
}

TEST(SpectrumRulerTest, LogTicksStandAtTheirFrequencies) {
  // The long ticks' columns: 256 log(f / 20) / log(F / 40), rounded down.
  const std::map<std::uint32_t, std::vector<int>> longTicks = {
      {44100, {0, 33, 58, 84, 117, 142, 168, 201, 227, 252}},
      {32000, {0, 35, 61, 88, 123, 149, 176, 211, 238}},
      {8000, {0, 44, 77, 111, 155, 189, 222}},
      {6000, {0, 46, 82, 117, 164, 199, 235}},
  };
  for (const std::uint32_t rate : kRates) {
    const std::vector<RulerTick> ticks = LogRulerTicks(rate, kColumns);
    ASSERT_EQ(ticks, SpectrumRulerTicks(SpectrumAxis::Log, rate, kColumns));
    std::vector<int> longColumns;
    int shortCount = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      ASSERT_GE(ticks[i].column, 0);
      ASSERT_LT(ticks[i].column, kColumns);
      if (i > 0) {
        // Strictly rising, so no two ticks share a column.
        ASSERT_GT(ticks[i].column, ticks[i - 1].column) << rate << "/s, tick " << i;
      }
      ASSERT_TRUE(ticks[i].length == 9 || ticks[i].length == 4);
      if (ticks[i].length == 9) {
        longColumns.push_back(ticks[i].column);
      } else {
        ++shortCount;
      }
    }
    // Every multiple of a power of ten from 20 Hz to below F/2 has a tick.
    int multiples = 0;
    for (double decade = 10; decade < rate; decade *= 10) {
      // Each true comparison adds one. At 6000 the decades give 8, 9 and 2, since 3000 is F/2
      // itself and is left out: 19 ticks.
      for (int m = 1; m <= 9; ++m) multiples += m * decade >= 20 && m * decade < rate / 2.0;
    }
    EXPECT_EQ(longColumns.size() + static_cast<std::size_t>(shortCount),
              static_cast<std::size_t>(multiples))
        << rate;
    // Rates without an entry are held only to the checks above.
    const auto expected = longTicks.find(rate);
    if (expected != longTicks.end()) {
      EXPECT_EQ(longColumns, expected->second) << rate << "/s";
    }
  }
}

TEST(SpectrumRulerTest, DrawsTicksTrueToTheLogAxis) {
  const std::vector<RulerTick> ticks = LogRulerTicks(44100, kColumns);
  // One pixel wider than the screen: the end column is left as the field.
  Picture picture(kColumns + 1);
  DrawRuler(picture.canvas, ticks);
  // Columns without a tick keep length 0 and so expect the field colour in every row; a tick of
  // length 9 covers rows 0 to 8.
  std::vector<int> length(kColumns + 1, 0);
  for (const RulerTick& tick : ticks) length[static_cast<std::size_t>(tick.column)] = tick.length;
  for (int x = 0; x <= kColumns; ++x) {
    for (int y = 0; y < kRulerHeight; ++y) {
      const std::uint32_t expected =
          y < length[static_cast<std::size_t>(x)] ? kRulerTickColor : kRulerFieldColor;
      ASSERT_EQ(picture.canvas.Pixel(x, y), expected) << "pixel " << x << ", " << y;
    }
  }
}

}  // namespace
