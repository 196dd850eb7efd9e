// The instrument's functions in the real program under an X server the test
// starts itself, worked through xdotool: a held key changes its function
// once, however long the server repeats it; the readouts open when Ctrl+Q
// ends the program come back at the next start beside the panel, and F1
// opens the help clear of both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/ProgramUnderX.h"

namespace {

using namespace std::chrono_literals;

// A desktop with room beside the panel for the readouts and the help.
class FunctionsUnderXTest : public ProgramUnderX {
 protected:
  FunctionsUnderXTest() { screen_ = QSize(1600, 900); }

  // The value of `key` in the program's settings file; empty before the
  // program writes it.
  std::string Setting(const std::string& key) const {
    std::ifstream file(root_ / "home" / ".config" / "Tarvisk" / "Ombrel.conf");
    std::string line;
    while (std::getline(file, line)) {
      if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    }
    return {};
  }
};

// Xvfb repeats a held key after 660 ms, every 40 ms: held for three seconds,
// D comes some sixty times more, and Qt fails to mark a share of those as
// repeats, more or fewer from run to run. What the settings say all the
// while is watched.
TEST_F(FunctionsUnderXTest, AHeldKeyChangesItsFunctionOnce) {
  StartProgram();
  std::string out;
  ASSERT_TRUE(Capture("xdotool windowfocus --sync " + window_ + " keydown d", &out));
  std::set<std::string> seen;
  Poll(
      [&] {
        seen.insert(Setting("decibels"));
        return false;
      },
      3000ms);
  ASSERT_TRUE(Capture("xdotool keyup d", &out));
  seen.insert(Setting("decibels"));
  seen.erase("");
  EXPECT_EQ(seen, std::set<std::string>{"true"}) << "the decibel scale went off while D was held";
  Type("d");
  EXPECT_TRUE(Poll([&] { return Setting("decibels") == "false"; }, 10s))
      << "the next press did not switch the decibel scale off";
}

TEST_F(FunctionsUnderXTest, ReadoutsOpenAtCtrlQComeBackBesideThePanel) {
  StartProgram();
  Type("m");
  ASSERT_FALSE(WaitForWindow("^Readouts$").empty()) << "M opened no readouts";
  Type("ctrl+q");
  ASSERT_EQ(ExitCode(10s), 0);
  EXPECT_EQ(Setting("readouts"), "true");

  StartProgram();
  const std::string readouts = WaitForWindow("^Readouts$");
  ASSERT_FALSE(readouts.empty()) << "the readouts did not come back";
  const QRect panel = Geometry(window_), beside = Geometry(readouts);
  ASSERT_FALSE(panel.isEmpty());
  EXPECT_FALSE(beside.intersects(panel)) << "the readouts cover the panel";

  Type("F1");
  const std::string help = WaitForWindow("the window$");
  ASSERT_FALSE(help.empty()) << "no help window";
  const QRect shown = Geometry(help);
  EXPECT_FALSE(shown.intersects(beside)) << "the help covers the readouts";
  EXPECT_FALSE(shown.intersects(panel)) << "the help covers the panel";
  EXPECT_TRUE(QRect(QPoint(), screen_).contains(shown));
}

}  // namespace
