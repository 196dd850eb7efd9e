// The real program under an X server the test starts itself: the power
// button ends it with exit code 0, and Copy puts on the clipboard exactly
// the picture that Save writes. Clicks go through xdotool, the clipboard is
// read with xclip, as a user's tools would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/app/BmpFile.h"
#include "tests/support/ButtonCentres.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const Point kPower = ButtonCentre("power");
const Point kSave = ButtonCentre("save");
const Point kCopy = ButtonCentre("copy");

// Runs a shell command (with this process's DISPLAY); its standard output,
// and whether it exited 0.
bool Capture(const std::string& command, std::string* out) {
  out->clear();
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  char chunk[4096];
  std::size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out->append(chunk, n);
  return pclose(pipe) == 0;
}

bool Poll(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarvisk-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "run");
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "cwd");
    chmod((root_ / "run").c_str(), 0700);
    // Under the leak checker, the session-bus library keeps one buffer
    // until exit, which would turn the program's exit code into a failure.
    std::ofstream(root_ / "lsan.supp") << "leak:libdbus-1.so\n";
    StartX();
  }

  void TearDown() override {
    for (pid_t* pid : {&program_, &xserver_}) {
      if (*pid > 0) {
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
      }
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // An X server on the first free display: it picks the number itself and
  // writes it to the pipe once it accepts connections.
  void StartX() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xserver_ = fork();
    ASSERT_GE(xserver_, 0);
    if (xserver_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
  }

  // The program in its own working directory, on the X server, with no sound
  // server to reach and a runtime directory of its own. With `displayOption`
  // the server is named on the command line instead of in DISPLAY.
  void StartProgram(bool displayOption = false) {
    program_ = fork();
    ASSERT_GE(program_, 0);
    if (program_ == 0) {
      if (chdir((root_ / "cwd").c_str()) != 0) _exit(126);
      setenv("DISPLAY", display_.c_str(), 1);
      if (displayOption) unsetenv("DISPLAY");
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      setenv("PULSE_SERVER", "unix:/nonexistent", 1);
      setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
      setenv("HOME", (root_ / "home").c_str(), 1);
      const char* lsan = std::getenv("LSAN_OPTIONS");
      const std::string suppressions = "suppressions=" + (root_ / "lsan.supp").string();
      setenv("LSAN_OPTIONS", (lsan ? std::string(lsan) + ":" : "").append(suppressions).c_str(), 1);
      if (displayOption) {
        execl(TARVISK_OMBREL, "ombrel", "-display", display_.c_str(), static_cast<char*>(nullptr));
      } else {
        execl(TARVISK_OMBREL, "ombrel", static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    std::string out;
    ASSERT_TRUE(
        Poll([&] { return Capture("xdotool search --onlyvisible --name '^Tarvisk$'", &out); }, 20s))
        << "no Tarvisk window appeared";
    window_ = out.substr(0, out.find('\n'));
  }

  void Click(Point at) {
    std::string out;
    ASSERT_TRUE(Capture("xdotool mousemove --window " + window_ + " " + std::to_string(at.x) + " " +
                            std::to_string(at.y) + " click 1",
                        &out));
  }

  // Waits for the program to end; its exit code, or -1 on a signal or timeout.
  int ExitCode(std::chrono::milliseconds timeout) {
    int status = 0;
    const bool ended =
        Poll([&] { return waitpid(program_, &status, WNOHANG) == program_; }, timeout);
    if (!ended) return -1;
    program_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root_;
  std::string display_;
  std::string window_;
  pid_t xserver_ = -1;
  pid_t program_ = -1;
};

TEST_F(ProgramTest, PowerButtonEndsTheProgramWithExitCodeZero) {
  StartProgram();
  Click(kPower);
  EXPECT_EQ(ExitCode(10s), 0);
}

// Qt's -display reaches Qt through the program's own command line, and the
// check made before Qt starts opens the same server.
TEST_F(ProgramTest, OpensTheDisplayNamedOnTheCommandLine) {
  StartProgram(/*displayOption=*/true);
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
