// The PNG icons installed for the desktop are the window icon's XPMs,
// converted once and committed: they must still match them pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

struct IconPair {
  const char* xpm;
  const char* png;
  int size;
};

TEST(DesktopIcons, PngsEqualTheWindowIcon) {
  const IconPair pairs[] = {{"icon16.xpm", "tarvisk16.png", 16},
                            {"icon32.xpm", "tarvisk32.png", 32}};
  for (const IconPair& pair : pairs) {
    SCOPED_TRACE(pair.png);
    const QImage xpm = QImage(QStringLiteral(TARVISK_RESOURCES_DIR "/") + QLatin1String(pair.xpm))
                           .convertToFormat(QImage::Format_ARGB32);
    const QImage png = QImage(QStringLiteral(TARVISK_ICONS_DIR "/") + QLatin1String(pair.png))
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(xpm.size(), QSize(pair.size, pair.size));
    ASSERT_EQ(png.size(), xpm.size());
    int differing = 0;
    for (int y = 0; y < xpm.height(); ++y) {
      for (int x = 0; x < xpm.width(); ++x) differing += xpm.pixel(x, y) != png.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << "regenerate with: convert " << pair.xpm << " -strip " << pair.png;
  }
}

}  // namespace
