// The real program under an X server the test starts itself, worked with
// xdotool and watched through screenshots, as a user's tools would: each
// test gets its own server, working directory, home and runtime directory,
// no sound server to reach, and everything it started is stopped by id.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <QRect>
#include <QSize>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/ButtonCentres.h"
#include "tests/support/Poll.h"

// Runs a shell command (with this process's DISPLAY); its standard output,
// and whether it exited 0.
bool Capture(const std::string& command, std::string* out);

class ProgramUnderX : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program in its own working directory and waits for its
  // window. With `displayOption` the server is named on the command line
  // instead of in DISPLAY.
  void StartProgram(const std::string& executable = TARVISK_OMBREL, bool displayOption = false);
  // The id of a visible window whose title matches `pattern`, once there is one.
  std::string WaitForWindow(const std::string& pattern);

  // A click at a window-relative point; the pointer then leaves the window,
  // so no hover look stays behind in a screenshot.
  void Click(Point at);
  // Keys as xdotool names them ("ctrl+q", "F1 Tab"), typed into a window of
  // the program (its main window unless named) after giving it the focus.
  void Type(const std::string& keys, const std::string& window = {});
  // The window as the screen shows it now; null when it cannot be taken.
  QImage Screenshot();
  // The part `area` of the window once it differs from `before` (when given)
  // and two screenshots in a row agree, so a repaint in progress is not taken
  // for the result; null when it never settles.
  QImage Settled(const QRect& area, const QImage& before = {});
  // Whether the part `area` of the window comes to look as `expected`.
  bool Shows(const QRect& area, const QImage& expected);
  // Where a window is on the screen; empty when it cannot be told.
  QRect Geometry(const std::string& window);
  // Waits for the program to end; its exit code, or -1 on a signal or timeout.
  int ExitCode(std::chrono::milliseconds timeout);

  std::filesystem::path root_;
  std::string display_;
  std::string window_;
  QSize screen_{800, 600};  // the X server's screen; a fixture may set it before SetUp

 private:
  void StartX();

  pid_t xserver_ = -1;
  pid_t program_ = -1;
};
