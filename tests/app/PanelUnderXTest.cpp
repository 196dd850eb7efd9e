// The front panel of the real program under an X server the test starts
// itself, worked with the mouse and keys through xdotool: a press anywhere
// across a track bar pages it once toward the press, a press on its thumb
// does not move it; Ctrl+Q switches off with exit code 0; F1 shows the
// window's help page, or the track bars' once the user turns to one, beside
// the panel, from the source tree when run from the build tree and from the
// installed pages when installed; Escape closes it.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "tests/support/PanelAreas.h"
#include "tests/support/ProgramUnderX.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using PanelUnderXTest = ProgramUnderX;

const QRect kGain = PanelArea("gain");
const QRect kTimeBase = PanelArea("timebase");
const QRect kCaptions = PanelArea("captions");

Point At(const QRect& area, int x, int y) { return Point{area.x() + x, area.y() + y}; }

// The middle of the pixels that differ between two looks of a bar one step
// apart: half-way between the two places of the thumb, which is longer than
// a step, so a press there lands on the thumb in either place.
Point ThumbBetween(const QRect& area, const QImage& a, const QImage& b) {
  QRect changed;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    }
  }
  return At(area, changed.center().x(), changed.center().y());
}

// What the bars stand at is read from screenshots: for the time base, the
// captions it writes under the ruler; for the gain, whose effect shows only
// on a running trace, the bar itself. Each look to expect is taken first by
// moving the bar with its keys, which step by the slider's own rules.
TEST_F(PanelUnderXTest, TrackBarsPageOnceTowardPressesAcrossTheirWidth) {
  StartProgram();
  // The gain bar has the focus at start; Page Down moves it one page (one
  // position) toward "Макс", down the screen.
  const QImage gain0 = Settled(kGain);
  Type("Next Next Next Next Next Next Next Next Next Next");
  const QImage gain10 = Settled(kGain, gain0);
  Type("Next");
  const QImage gain11 = Settled(kGain, gain10);
  ASSERT_FALSE(gain10.isNull());
  ASSERT_FALSE(gain11.isNull());
  Type("Prior");
  ASSERT_TRUE(Shows(kGain, gain10)) << "the bar does not look the same at the same position";

  for (int x = 0; x < kGain.width(); ++x) {
    SCOPED_TRACE(testing::Message() << "gain, " << x << " across");
    Click(At(kGain, x, kGain.height() - 1));
    ASSERT_TRUE(Shows(kGain, gain11)) << "a press below the thumb did not move it one down";
    Click(At(kGain, x, 0));
    ASSERT_TRUE(Shows(kGain, gain10)) << "a press above the thumb did not move it one up";
  }
  // On the thumb: nothing moves, as the next page shows.
  Click(ThumbBetween(kGain, gain10, gain11));
  Type("Next");
  EXPECT_TRUE(Shows(kGain, gain11)) << "a press on the thumb moved it";

  // The time base: one page is the whole range, so a press right of the
  // thumb takes it to "8:1" and one left of it back to "1:1".
  const QImage timeBase0 = Settled(kTimeBase);
  const QImage captions0 = Settled(kCaptions);
  Type("Tab Right");
  const QImage captions1 = Settled(kCaptions, captions0);
  const QImage timeBase1 = Settled(kTimeBase, timeBase0);
  Type("End");
  const QImage captions6 = Settled(kCaptions, captions1);
  ASSERT_FALSE(captions1.isNull());
  ASSERT_FALSE(captions6.isNull());
  Type("Home");
  ASSERT_TRUE(Shows(kCaptions, captions0));
  const QImage focused0 = Settled(kTimeBase);  // as at start, but with the focus

  for (int y = 0; y < kTimeBase.height(); ++y) {
    SCOPED_TRACE(testing::Message() << "time base, " << y << " across");
    Click(At(kTimeBase, kTimeBase.width() - 1, y));
    ASSERT_TRUE(Shows(kCaptions, captions6)) << "a press right of the thumb did not page right";
    Click(At(kTimeBase, 0, y));
    ASSERT_TRUE(Shows(kCaptions, captions0)) << "a press left of the thumb did not page left";
  }
  ASSERT_TRUE(Shows(kTimeBase, focused0));
  Click(ThumbBetween(kTimeBase, focused0, timeBase1));
  Type("Right");
  const auto step = [&] {
    const QImage now = Screenshot().copy(kCaptions);
    return now == captions0 ? "0" : now == captions1 ? "1" : now == captions6 ? "6" : "another";
  };
  EXPECT_TRUE(Shows(kCaptions, captions1))
      << "a press on the thumb, then Right: the captions show step " << step();
}

TEST_F(PanelUnderXTest, CtrlQSwitchesOffWithExitCodeZero) {
  StartProgram();
  Type("ctrl+q");
  EXPECT_EQ(ExitCode(10s), 0);
}

// A desktop with room beside the panel for the help window.
class WideDesktopTest : public ProgramUnderX {
 protected:
  WideDesktopTest() { screen_ = QSize(1600, 900); }
};

// Run from the build tree, the program reads the pages of the source tree;
// the tests run under a plain locale, so the pages are the English ones. F1
// shows the window's page until the user turns to a track bar, beside the
// panel; Escape closes it; Ctrl+Q switches off from the help window too, and
// the help window does not keep a switched-off program alive.
TEST_F(WideDesktopTest, F1ShowsTheWindowsPageThenTheTrackBarsPageBesideThePanel) {
  StartProgram();
  Type("F1");
  const std::string help = WaitForWindow("the window$");
  ASSERT_FALSE(help.empty()) << "no help window with the window's page";
  const QRect panel = Geometry(window_), shown = Geometry(help);
  ASSERT_FALSE(panel.isEmpty());
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_FALSE(shown.intersects(panel)) << "the help covers the panel";
  EXPECT_TRUE(QRect(QPoint(), screen_).contains(shown));

  Type("Escape", help);
  std::string out;
  EXPECT_TRUE(Poll(
      [&] { return !Capture("xdotool search --onlyvisible --name 'the window$'", &out); }, 10s))
      << "Escape did not close the help";

  Type("Tab F1");
  const std::string trackBars = WaitForWindow("the track bars$");
  ASSERT_FALSE(trackBars.empty()) << "no help window with the track bars' page";
  Type("ctrl+q", trackBars);
  EXPECT_EQ(ExitCode(10s), 0);
}

// Installed by the build's own install rules into a prefix of the test's:
// the program finds the pages there and nowhere else, and says so when they
// are missing.
TEST_F(PanelUnderXTest, F1FindsTheInstalledPagesOrSaysWhereItLooked) {
  const fs::path prefix = root_ / "prefix";
  std::string out;
  ASSERT_TRUE(Capture(
      "'" TARVISK_CMAKE "' --install '" TARVISK_BUILD_DIR "' --prefix '" + prefix.string() + "'",
      &out))
      << out;
  const fs::path help = prefix / "share" / "tarvisk" / "help";
  ASSERT_TRUE(fs::is_directory(help));
  fs::rename(help, root_ / "help.away");

  StartProgram((prefix / "bin" / "ombrel").string());
  Type("F1");
  const std::string box = WaitForWindow("^Ombrel$");
  ASSERT_FALSE(box.empty()) << "no message box";
  std::string shown;
  EXPECT_FALSE(Capture("xdotool search --onlyvisible --name 'the window$'", &shown)) << shown;
  Type("Return", box);

  fs::rename(root_ / "help.away", help);
  Type("F1");
  EXPECT_FALSE(WaitForWindow("the window$").empty()) << "no help window";
}

}  // namespace
