// The real program under an X server the test starts itself: the power
// button ends it with exit code 0, and Copy puts on the clipboard exactly
// the picture that Save writes. Clicks go through xdotool, the clipboard is
// read with xclip, as a user's tools would.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "tests/app/BmpFile.h"
#include "tests/support/ButtonCentres.h"
#include "tests/support/ProgramUnderX.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const Point kPower = ButtonCentre("power");
const Point kSave = ButtonCentre("save");
const Point kCopy = ButtonCentre("copy");

using ProgramTest = ProgramUnderX;

TEST_F(ProgramTest, PowerButtonEndsTheProgramWithExitCodeZero) {
  StartProgram();
  Click(kPower);
  EXPECT_EQ(ExitCode(10s), 0);
}

// Qt's -display reaches Qt through the program's own command line, and the
// check made before Qt starts opens the same server.
TEST_F(ProgramTest, OpensTheDisplayNamedOnTheCommandLine) {
  StartProgram(TARVISK_OMBREL, /*displayOption=*/true);
  Click(kPower);
  EXPECT_EQ(ExitCode(10s), 0);
}

TEST_F(ProgramTest, ClipboardHoldsExactlyTheSavedScreen) {
  StartProgram();
  const fs::path saved = root_ / "cwd" / "OscilloScreen.bmp";
  Click(kSave);
  ASSERT_TRUE(Poll([&] { return fs::exists(saved); }, 10s)) << "Save wrote nothing";
  std::string why;
  const auto file = DecodeBmp(ReadWholeFile(saved), &why);
  ASSERT_TRUE(file) << why;

  Click(kCopy);
  std::string png;
  ASSERT_TRUE(Poll(
      [&] { return Capture("xclip -selection clipboard -t image/png -o", &png) && !png.empty(); },
      10s))
      << "no image on the clipboard";
  std::string targets;
  ASSERT_TRUE(Capture("xclip -selection clipboard -t TARGETS -o", &targets));
  // Only the picture: no text of any kind rides along with it.
  EXPECT_EQ(targets.find("text/"), std::string::npos) << targets;
  EXPECT_EQ(targets.find("STRING"), std::string::npos) << targets;

  const QImage copied = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                         static_cast<int>(png.size()), "PNG");
  ASSERT_EQ(copied.size(), QSize(file->width, file->height));
  ASSERT_EQ(copied.size(), QSize(256, 177));
  int differing = 0;
  for (int y = 0; y < file->height; ++y) {
    for (int x = 0; x < file->width; ++x) {
      differing += (copied.pixel(x, y) & 0xFFFFFFu) != file->At(x, y);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(file->At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(file->At(100, 100), 0x008000u);

  Click(kPower);
  EXPECT_EQ(ExitCode(10s), 0);
}

}  // namespace
