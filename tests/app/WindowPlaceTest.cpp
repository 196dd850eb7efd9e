// Where the panel's own windows open: beside the panel where the desktop has
// room, and clear of the program's other windows.
#include <gtest/gtest.h>

#include <QRect>
#include <vector>

#include "app/WindowPlace.h"

// Rectangles in failure messages.
void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

const QSize kHelp(566, 510), kHelpSmallest(320, 240);
const QSize kReadouts(270, 200);

// Right of the panel where there is room, else left, below, above; else on
// the roomiest side made smaller; else at the corner that covers the least
// of the panel.
TEST(WindowPlaceTest, BesideThePanelWhereTheDesktopHasRoom) {
  struct Case {
    const char* what;
    QRect desktop;
    QRect panel;
    QRect help;
  };
  const Case cases[] = {
      {"right", {0, 0, 1920, 1050}, {782, 398, 362, 287}, {1152, 398, 566, 510}},
      {"right, lifted to stay on the desktop",
       {0, 0, 1920, 1050},
       {782, 700, 362, 287},
       {1152, 540, 566, 510}},
      {"left", {0, 0, 1920, 1050}, {1500, 100, 362, 287}, {926, 100, 566, 510}},
      {"below", {0, 0, 1000, 1050}, {300, 10, 362, 287}, {300, 305, 566, 510}},
      {"above, moved in from the edge",
       {0, 0, 1000, 1050},
       {500, 700, 362, 287},
       {434, 182, 566, 510}},
      {"a desktop that does not start at 0",
       {100, 30, 1820, 1020},
       {100, 30, 362, 287},
       {470, 30, 566, 510}},
      {"narrowed on the right", {0, 0, 1280, 800}, {459, 256, 362, 287}, {829, 256, 451, 510}},
      {"no room: the top right corner", {0, 0, 800, 600}, {219, 156, 362, 287}, {234, 0, 566, 510}},
      {"narrowed on the left", {0, 0, 800, 600}, {438, 0, 362, 287}, {0, 0, 430, 510}},
      {"shortened below", {0, 0, 800, 600}, {300, 0, 362, 287}, {234, 295, 566, 305}},
      {"a desktop smaller than the help", {0, 0, 640, 480}, {139, 96, 362, 287}, {74, 0, 566, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect help = PlaceBesidePanel(c.desktop, c.panel, kHelp, kHelpSmallest, {});
    EXPECT_EQ(help, c.help);
    EXPECT_TRUE(c.desktop.contains(help));
  }
}

// A window never opens over another of the program's: where the first
// choice is taken it goes to the other side, past the window on the same
// side, or below the panel, preferring a place level with the panel; with
// no room anywhere, to the corner that covers least of the panel and then of
// the others.
TEST(WindowPlaceTest, ClearOfTheProgramsOtherWindows) {
  struct Case {
    const char* what;
    QRect desktop;
    QRect panel;
    QSize wanted;
    QSize smallest;
    std::vector<QRect> others;
    QRect place;
  };
  const Case cases[] = {
      {"the help, with the readouts on the right: left",
       {0, 0, 1920, 1050},
       {782, 398, 362, 287},
       kHelp,
       kHelpSmallest,
       {{1152, 398, 270, 200}},
       {208, 398, 566, 510}},
      {"the help on a small screen, with the readouts on the right: left, made smaller",
       {0, 0, 1024, 600},
       {331, 156, 362, 287},
       kHelp,
       kHelpSmallest,
       {{701, 156, 270, 200}},
       {0, 90, 323, 510}},
      {"the help on a tall screen with room on the right only: below the readouts",
       {0, 0, 1400, 1600},
       {400, 100, 362, 287},
       kHelp,
       kHelpSmallest,
       {{770, 100, 270, 200}},
       {770, 308, 566, 510}},
      {"the readouts, with the help on the right and no room left: below the panel",
       {0, 0, 1400, 1050},
       {0, 30, 362, 287},
       kReadouts,
       kReadouts,
       {{370, 30, 566, 510}},
       {0, 325, 270, 200}},
      {"the readouts with no room anywhere: the corner clear of the other window",
       {0, 0, 640, 480},
       {139, 96, 362, 287},
       kReadouts,
       kReadouts,
       {{370, 280, 270, 200}},
       {0, 280, 270, 200}},
      {"a window elsewhere changes nothing",
       {0, 0, 1920, 1050},
       {782, 398, 362, 287},
       kHelp,
       kHelpSmallest,
       {{0, 0, 300, 200}},
       {1152, 398, 566, 510}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect place = PlaceBesidePanel(c.desktop, c.panel, c.wanted, c.smallest, c.others);
    EXPECT_EQ(place, c.place);
    EXPECT_TRUE(c.desktop.contains(place));
    for (const QRect& other : c.others) EXPECT_FALSE(place.intersects(other));
  }
}

}  // namespace
