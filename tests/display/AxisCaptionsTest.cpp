// The ruler's captions on each axis: the design's on the quarter axis, the
// same arithmetic over F/2 on the half axis, and on the log axis the
// frequencies that fit, placed without overlapping within the labels' room.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "display/ScaleCaptions.h"
#include "display/axes/AxisCaptions.h"
#include "display/axes/SpectrumAxis.h"

namespace {

constexpr int kColumns = 256;
constexpr std::uint32_t kRates[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};

TEST(AxisCaptionsTest, LinearAxesAreLabelledAsTheDesignsRuler) {
  struct Row {
    std::uint32_t rate;
    const char* quarter[5];
    const char* half[5];
  };
  const Row rows[] = {
      {44100, {"2.2", "4.4", "6.6", "8.8", "11.0"}, {"4.4", "8.8", "13.2", "17.6", "22.0"}},
      {32000, {"1.6", "3.2", "4.8", "6.4", "8.0"}, {"3.2", "6.4", "9.6", "12.8", "16.0"}},
      {22050, {"1.1", "2.2", "3.3", "4.4", "5.5"}, {"2.2", "4.4", "6.6", "8.8", "11.0"}},
      {6000, {"0.3", "0.6", "0.9", "1.2", "1.5"}, {"0.6", "1.2", "1.8", "2.4", "3.0"}},
  };
  for (const Row& row : rows) {
    const auto quarter = LinearAxisCaptions(SpectrumAxis::Quarter, kColumns, row.rate);
    const auto half = LinearAxisCaptions(SpectrumAxis::Half, kColumns, row.rate);
    EXPECT_EQ(quarter, ScaleCaptions(ScaleStep(1, kColumns, row.rate))) << "the design's";
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(quarter[k], row.quarter[k]) << row.rate << "/s, quarter, caption " << k;
      EXPECT_EQ(half[k], row.half[k]) << row.rate << "/s, half, caption " << k;
    }
  }
  // Each half-axis caption names, to its decimal, the start of the column
  // its long tick stands in.
  const int tickColumns[] = {51, 102, 154, 205, 255};
  for (const std::uint32_t rate : kRates) {
    const auto half = LinearAxisCaptions(SpectrumAxis::Half, kColumns, rate);
    for (int k = 0; k < 5; ++k) {
      double kHz = 0;
      std::from_chars(half[k].data(), half[k].data() + half[k].size(), kHz);
      EXPECT_NEAR(kHz, ColumnStartHz(SpectrumAxis::Half, tickColumns[k], rate, kColumns) / 1000,
                  0.11)
          << rate << "/s, caption " << k;
    }
  }
  EXPECT_EQ(SpectrumAxisUnit(SpectrumAxis::Quarter), "частота, кГц");
  EXPECT_EQ(SpectrumAxisUnit(SpectrumAxis::Half), "частота, кГц");
  EXPECT_EQ(SpectrumAxisUnit(SpectrumAxis::Log), "частота, Гц");
}

TEST(AxisCaptionsTest, LogCaptionTexts) {
  EXPECT_EQ(LogCaptionText(20), "20");
  EXPECT_EQ(LogCaptionText(500), "500");
  EXPECT_EQ(LogCaptionText(1000), "1к");
  EXPECT_EQ(LogCaptionText(20000), "20к");
}

// A font of `perCharacter` pixels a character (a UTF-8 "к" is one).
auto FixedWidth(int perCharacter) {
  return [perCharacter](std::string_view text) {
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters * perCharacter;
  };
}

std::vector<std::string> Texts(const std::vector<PlacedCaption>& captions) {
  std::vector<std::string> texts;
  for (const PlacedCaption& c : captions) texts.push_back(c.text);
  return texts;
}

TEST(AxisCaptionsTest, LogCaptionsFitTheRoom) {
  const CaptionRoom room;
  for (const std::uint32_t rate : kRates) {
    for (const int perCharacter : {5, 6, 8, 10, 14}) {
      const std::vector<PlacedCaption> captions =
          LogAxisCaptions(rate, kColumns, FixedWidth(perCharacter), room);
      ASSERT_FALSE(captions.empty());
      EXPECT_EQ(captions.front().text, "20") << "the axis's start is always captioned";
      for (std::size_t i = 0; i < captions.size(); ++i) {
        const PlacedCaption& c = captions[i];
        int hz = 0;
        const std::string digits = c.text.substr(0, c.text.find("к"));
        std::from_chars(digits.data(), digits.data() + digits.size(), hz);
        if (c.text.find("к") != std::string::npos) hz *= 1000;
        EXPECT_EQ(c.tickColumn, ColumnOfHz(SpectrumAxis::Log, hz, rate, kColumns)) << c.text;
        EXPECT_EQ(c.right - c.left, FixedWidth(perCharacter)(c.text));
        EXPECT_GE(c.left, room.left) << rate << "/s, " << c.text;
        EXPECT_LE(c.right, room.right) << rate << "/s, " << c.text;
        EXPECT_LE(c.left, c.tickColumn) << "covers its tick";
        EXPECT_GT(c.right, c.tickColumn) << "covers its tick";
        if (i > 0) {
          EXPECT_LE(captions[i - 1].right + room.gap, c.left)
              << rate << "/s, " << perCharacter << " px: " << captions[i - 1].text << " and "
              << c.text;
        }
      }
    }
  }
  // At a usual font width every frequency below F/2 is captioned, centred
  // on its tick unless the room's edge moves it.
  EXPECT_EQ(
      Texts(LogAxisCaptions(44100, kColumns, FixedWidth(6))),
      (std::vector<std::string>{"20", "50", "100", "200", "500", "1к", "2к", "5к", "10к", "20к"}));
  EXPECT_EQ(Texts(LogAxisCaptions(8000, kColumns, FixedWidth(6))),
            (std::vector<std::string>{"20", "50", "100", "200", "500", "1к", "2к"}));
  const std::vector<PlacedCaption> usual = LogAxisCaptions(44100, kColumns, FixedWidth(6));
  EXPECT_EQ(usual.front(), (PlacedCaption{0, "20", -3, 9})) << "moved inward from -6";
  EXPECT_EQ(usual[2], (PlacedCaption{58, "100", 49, 67}));
  EXPECT_EQ(usual.back(), (PlacedCaption{252, "20к", 243, 261}));
  // A wide font keeps the more important captions: the powers of ten
  // before 2 and 5 times them.
  EXPECT_EQ(Texts(LogAxisCaptions(44100, kColumns, FixedWidth(10))),
            (std::vector<std::string>{"20", "100", "1к", "2к", "10к"}));
}

}  // namespace
