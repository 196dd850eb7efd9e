// The real program before its window: --help, --version and a command line
// it does not understand, and a display it cannot open. Each run gets an
// environment of the test's own, with no display unless the case names one:
// these need no X server, and what they print is all they print.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Poll.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A display number no X server on this machine holds: no lock file and no
// socket.
std::string DeadDisplay() {
  for (int n = 987;; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X" + number + "-lock") && !fs::exists("/tmp/.X11-unix/X" + number)) {
      return ":" + number;
    }
  }
}

class ProgramStartTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarvisk-start-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
  }
  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Starts the program with `arguments` and only `environment` besides a
  // home, a runtime folder, no sound server and the sanitizers' settings.
  void Start(const std::vector<std::string>& arguments,
             std::map<std::string, std::string> environment) {
    environment.emplace("HOME", root_.string());
    environment.emplace("XDG_RUNTIME_DIR", (root_ / "run").string());
    environment.emplace("PULSE_SERVER", "unix:/nonexistent");
    environment.emplace("LC_ALL", "C.UTF-8");
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) environment.emplace(name, value);
    }
    std::vector<std::string> strings{"ombrel"};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    const std::size_t environmentStart = strings.size();
    for (const auto& [name, value] : environment) strings.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (std::size_t i = 0; i < strings.size(); ++i) {
      (i < environmentStart ? argv : envp).push_back(strings[i].data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    program_ = fork();
    ASSERT_GE(program_, 0);
    if (program_ == 0) {
      const int out = open((root_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open((root_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
      if (chdir(root_.c_str()) != 0) _exit(126);
      execve(TARVISK_OMBREL, argv.data(), envp.data());
      _exit(127);
    }
  }

  // The exit status once the program has ended; -1 if a signal ended it or
  // it is still running after the timeout.
  int ExitStatus(std::chrono::milliseconds timeout) {
    int status = 0;
    if (!Poll([&] { return waitpid(program_, &status, WNOHANG) == program_; }, timeout)) {
      return -1;
    }
    program_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Out() const { return ReadFile(root_ / "out"); }
  std::string Err() const { return ReadFile(root_ / "err"); }

  fs::path root_;
  pid_t program_ = -1;
};

TEST_F(ProgramStartTest, PrintsAndExitsWithTheStatusTheManualPageGives) {
  const std::string dead = DeadDisplay();
  const std::string usage = "Usage: ombrel [options]\n";
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int status;
    std::string out;  // the start of standard output
    std::string err;  // the start of standard error
  } const cases[] = {
      {{"--help"}, {}, 0, usage, ""},
      {{"-v"}, {}, 0, "ombrel (Tarvisk) 1.0\n", ""},
      {{"--help"}, {{"DISPLAY", dead}}, 0, usage, ""},
      {{"--bogus"}, {}, 2, "", "ombrel: Unknown option '--bogus'.\n" + usage},
      {{"-platform"}, {}, 2, "", "ombrel: Missing value after '-platform'.\n" + usage},
      {{}, {}, 1, "", "ombrel: no display: DISPLAY is not set\n"},
      {{}, {{"DISPLAY", dead}}, 1, "", "ombrel: cannot open display \"" + dead + "\"\n"},
      {{"-display", dead}, {}, 1, "", "ombrel: cannot open display \"" + dead + "\"\n"},
      {{},
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "gone"}},
       1,
       "",
       "ombrel: cannot open Wayland display \"gone\"\n"},
      {{},
       {{"WAYLAND_DISPLAY", "gone"}, {"DISPLAY", dead}},
       1,
       "",
       "ombrel: cannot open Wayland display \"gone\" nor display \"" + dead + "\"\n"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& [name, value] : c.environment) what += name + "=" + value + " ";
    for (const std::string& argument : c.arguments) what += argument + " ";
    SCOPED_TRACE(what);
    Start(c.arguments, c.environment);
    ASSERT_EQ(ExitStatus(20s), c.status) << Err();
    const std::string out = Out(), err = Err();
    EXPECT_EQ(out.substr(0, c.out.size()), c.out) << out;
    EXPECT_EQ(out.empty(), c.out.empty()) << out;
    EXPECT_EQ(err.substr(0, c.err.size()), c.err) << err;
    // The display's failure is said in one line and nothing else.
    if (c.status == 1) {
      EXPECT_EQ(err, c.err);
    }
    EXPECT_EQ(err.empty(), c.err.empty()) << err;
  }
}

// Qt's options still reach Qt: with no DISPLAY, -platform offscreen runs the
// program, which then stays up and says nothing.
TEST_F(ProgramStartTest, RunsOnThePlatformTheCommandLineNames) {
  Start({"-platform", "offscreen"}, {});
  EXPECT_EQ(ExitStatus(3s), -1) << Err();
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

}  // namespace
