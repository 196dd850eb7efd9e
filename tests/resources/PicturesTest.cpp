// Checks the drawn pictures: exact sizes, only the 16 standard colours (and a
// clear background on button glyphs), the button strips' three looks, and the
// ruler's ticks pixel by pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>

namespace {

// Loads the XPM files from the resources directory and compares their pixels exactly, with no
// tolerance. Every image goes through load(), which brings it to ARGB32, so pixels can be matched
// against these opaque constants. The table kPictures drives the size and colour check, while the
// strip and ruler tests load their own files again and look at the drawing itself.
constexpr std::array<QRgb, 16> kPalette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kRed = 0xFFFF0000;

// A missing or unreadable file gives a null image, which stays null through the conversion.
// Callers must check isNull() or the size before reading pixels.
QImage load(const char* file) {
  const QImage image(QString::fromUtf8(TARVISK_RESOURCES_DIR "/") + QString::fromUtf8(file));
  return image.convertToFormat(QImage::Format_ARGB32);
}

struct Picture {
  const char* file;
  int width;
  int height;
  bool glyph;  // speed-button glyphs show the button through their background
};

// The strips are 48 wide because they hold three 16-pixel looks side by side.
constexpr Picture kPictures[] = {
    {"startstop.xpm", 16, 16, true}, {"linesdots.xpm", 16, 16, true}, {"mode.xpm", 16, 16, true},
    {"copy.xpm", 48, 16, true},      {"save.xpm", 48, 16, true},      {"about.xpm", 16, 16, true},
    {"ruler.xpm", 256, 16, false},   {"icon32.xpm", 32, 32, false},   {"icon16.xpm", 16, 16, false},
};

TEST(Pictures, LoadWithExactSizeInThe16ColourPalette) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.file);
    const QImage image = load(picture.file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), picture.width);
    EXPECT_EQ(image.height(), picture.height);
    int clear = 0;
    int offPalette = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        // Clear pixels are sorted out first, as no palette entry has zero alpha. A
        // half-transparent pixel matches no entry either and counts as off the palette.
        if (qAlpha(pixel) == 0)
          ++clear;
        else if (std::find(kPalette.begin(), kPalette.end(), pixel) == kPalette.end())
          ++offPalette;
      }
    }
    EXPECT_EQ(offPalette, 0);
    if (picture.glyph)
      EXPECT_GT(clear, 0) << "glyph background must be transparent";
    else
      EXPECT_EQ(clear, 0);
  }
}

// Normal, disabled and pressed looks side by side: pressed repeats normal, and
// disabled is normal with a red cross drawn over it.
TEST(Pictures, StripsHoldNormalCrossedOutAndPressedLooks) {
  for (const char* file : {"copy.xpm", "save.xpm"}) {
    SCOPED_TRACE(file);
    const QImage strip = load(file);
    ASSERT_EQ(strip.size(), QSize(48, 16));
    const QImage normal = strip.copy(0, 0, 16, 16);
    const QImage disabled = strip.copy(16, 0, 16, 16);
    EXPECT_TRUE(strip.copy(32, 0, 16, 16) == normal) << "pressed look differs from normal";
    int crossed = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // A cross pixel falling on one already red in the normal look is skipped here, so
        // `crossed` counts changed pixels, not the full length of the strokes.
        if (disabled.pixel(x, y) == normal.pixel(x, y)) continue;
        EXPECT_EQ(disabled.pixel(x, y), kRed) << x << "," << y;
        ++crossed;
      }
    }
    EXPECT_GE(crossed, 20);
    // Both strokes pass through the middle.
    EXPECT_EQ(disabled.pixel(7, 7), kRed);
    // With 16 pixels there is no single middle one. 7,7 lies on the diagonal x = y, while 8,7 and
    // 7,8 lie on the other, x + y = 15.
    EXPECT_EQ(disabled.pixel(8, 7), kRed);
    EXPECT_EQ(disabled.pixel(7, 8), kRed);
  }
}

TEST(Pictures, RulerHasOneTickPerFifthAndTenthOfTheScreen) {
  struct Tick {
    int column;
    int length;
  };
  // Eleven ticks bound ten divisions of 25 or 26 columns, since 255 does not divide evenly by ten.
  // Fifths are 8 or 9 pixels long, the tenths between them 4.
  constexpr Tick kTicks[] = {{0, 8},   {25, 4},  {51, 9},  {77, 4},  {102, 9}, {128, 4},
                             {154, 8}, {179, 4}, {205, 9}, {230, 4}, {255, 9}};
  const QImage ruler = load("ruler.xpm");
  ASSERT_EQ(ruler.size(), QSize(256, 16));
  for (int x = 0; x < 256; ++x) {
    const auto tick = std::find_if(std::begin(kTicks), std::end(kTicks),
                                   [x](const Tick& t) { return t.column == x; });
    // Length 0 demands a wholly silver column, so a stray tick fails as surely as a missing one.
    // Column 51, of length 9, must be black in rows 0 to 8 and silver in 9 to 15.
    const int length = tick == std::end(kTicks) ? 0 : tick->length;
    for (int y = 0; y < 16; ++y)
      ASSERT_EQ(ruler.pixel(x, y), y < length ? kBlack : kSilver) << "column " << x << " row " << y;
  }
}

}  // namespace
