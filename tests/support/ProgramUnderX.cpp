/*
 * Runs a program against a private Xvfb and drives it through command-line tools. SetUp makes the
 * temporary directories and starts the server, whose display number goes into DISPLAY;
 * StartProgram then forks the program and keeps the id of its main window, which Click, Type and
 * Screenshot act on, so it must come before them. Waiting is done by polling until a window, a
 * picture or an exit shows up. TearDown kills whatever of the two processes is still running.
 */
#include "tests/support/ProgramUnderX.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Reads raw bytes, so binary output such as a PNG survives. pclose() gives the wait status, which
// is 0 only for a normal exit with code 0; on failure `out` may still hold partial output.
bool Capture(const std::string& command, std::string* out) {
  out->clear();
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  char chunk[4096];
  std::size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out->append(chunk, n);
  return pclose(pipe) == 0;
}

void ProgramUnderX::SetUp() {
  char pattern[] = "/tmp/tarvisk-program-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  fs::create_directories(root_ / "run");
  fs::create_directories(root_ / "home");
  fs::create_directories(root_ / "cwd");
  // A runtime directory must be accessible to its owner alone, and create_directories leaves the
  // mode to the umask.
  chmod((root_ / "run").c_str(), 0700);
  // Under the leak checker, the session-bus library keeps one buffer
  // until exit, which would turn the program's exit code into a failure.
  std::ofstream(root_ / "lsan.supp") << "leak:libdbus-1.so\n";
  StartX();
}

void ProgramUnderX::TearDown() {
  // The program goes before the server, so it never sees its display vanish. Ids still at -1,
  // after a failed start or a collected exit, are skipped.
  for (pid_t* pid : {&program_, &xserver_}) {
    if (*pid > 0) {
      kill(*pid, SIGKILL);
      waitpid(*pid, nullptr, 0);
      *pid = -1;
    }
  }
  std::error_code ignored;
  // Only after both processes are gone, so neither can write into the tree while it is being
  // removed.
  fs::remove_all(root_, ignored);
}

// An X server on the first free display: it picks the number itself and
// writes it to the pipe once it accepts connections.
void ProgramUnderX::StartX() {
  int fds[2];
  // Plain pipe() without close-on-exec: Xvfb must inherit the write end, which it is told by
  // number.
  ASSERT_EQ(pipe(fds), 0);
  xserver_ = fork();
  ASSERT_GE(xserver_, 0);
  if (xserver_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen =
        std::to_string(screen_.width()) + "x" + std::to_string(screen_.height()) + "x24";
    // Without -noreset the server would reset whenever its last client disconnects, which may be a
    // short-lived xdotool.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // _exit skips the exit handlers and stdio flushing that belong to the test process.
    _exit(127);
  }
  // With this copy closed, an Xvfb that dies early ends the read loop with an empty number instead
  // of blocking it forever.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  display_ = ":" + number;
  // Set in the test process itself, because the tools Capture runs inherit it.
  setenv("DISPLAY", display_.c_str(), 1);
}

void ProgramUnderX::StartProgram(const std::string& executable, bool displayOption) {
  program_ = fork();
  ASSERT_GE(program_, 0);
  if (program_ == 0) {
    // Happens before exec, so a relative `executable` would be looked up from the new directory.
    if (chdir((root_ / "cwd").c_str()) != 0) _exit(126);
    if (displayOption) {
      // Leaves the command-line option as the only way to find the server.
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", display_.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent", 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string suppressions = "suppressions=" + (root_ / "lsan.supp").string();
    // Appends to options already set: "exitcode=5" becomes
    // "exitcode=5:suppressions=<root>/lsan.supp".
    setenv("LSAN_OPTIONS", (lsan ? std::string(lsan) + ":" : "").append(suppressions).c_str(), 1);
    if (displayOption) {
      execl(executable.c_str(), "ombrel", "-display", display_.c_str(),
            static_cast<char*>(nullptr));
    } else {
      execl(executable.c_str(), "ombrel", static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  window_ = WaitForWindow("^Tarvisk$");
  ASSERT_FALSE(window_.empty()) << "no Tarvisk window appeared";
}

std::string ProgramUnderX::WaitForWindow(const std::string& pattern) {
  std::string out;
  // The pattern sits inside single quotes in a shell command, so it must not contain one.
  if (!Poll([&] { return Capture("xdotool search --onlyvisible --name '" + pattern + "'", &out); },
            20s)) {
    return {};
  }
  // Several matches come one id per line; the first is taken.
  return out.substr(0, out.find('\n'));
}

void ProgramUnderX::Click(Point at) {
  std::string out;
  // The window, centred, ends well before the screen's corner.
  ASSERT_TRUE(Capture("xdotool mousemove --window " + window_ + " " + std::to_string(at.x) + " " +
                          std::to_string(at.y) + " click 1 mousemove " +
                          std::to_string(screen_.width() - 1) + " " +
                          std::to_string(screen_.height() - 1),
                      &out));
}

void ProgramUnderX::Type(const std::string& keys, const std::string& window) {
  std::string out;
  // --sync waits for the focus to arrive, or the first keys could reach another window. `keys` is
  // unquoted, so spaces separate keystrokes.
  ASSERT_TRUE(Capture(
      "xdotool windowfocus --sync " + (window.empty() ? window_ : window) + " key " + keys, &out));
}

QImage ProgramUnderX::Screenshot() {
  std::string png;
  if (!Capture("import -window " + window_ + " png:-", &png)) return {};
  return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                          "PNG");
}

QImage ProgramUnderX::Settled(const QRect& area, const QImage& before) {
  QImage last;
  const bool settled = Poll(
      [&] {
        // Shots of before, A, B, B return B at the fourth: the first equals `before`, A and B each
        // become `last`, and the second B matches it. `last` starts null, so one shot never
        // suffices.
        const QImage now = Screenshot().copy(area);
        if (now.isNull() || now == before) return false;
        if (now == last) return true;
        last = now;
        return false;
      },
      kPatience, 100ms);
  return settled ? last : QImage();
}

bool ProgramUnderX::Shows(const QRect& area, const QImage& expected) {
  return Poll([&] { return Screenshot().copy(area) == expected; }, kPatience);
}

QRect ProgramUnderX::Geometry(const std::string& window) {
  std::string out;
  if (!Capture("xdotool getwindowgeometry --shell " + window, &out)) return {};
  int x = 0, y = 0, width = 0, height = 0;
  // The skipped window id is not counted, hence 4. X=100, Y=50, WIDTH=600, HEIGHT=400 gives
  // QRect(100, 50, 600, 400).
  if (std::sscanf(out.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &x, &y, &width,
                  &height) != 4) {
    return {};
  }
  return QRect(x, y, width, height);
}

int ProgramUnderX::ExitCode(std::chrono::milliseconds timeout) {
  int status = 0;
  const bool ended = Poll([&] { return waitpid(program_, &status, WNOHANG) == program_; }, timeout);
  if (!ended) return -1;
  // Already reaped, so TearDown must not signal this id. After a timeout it is kept, and TearDown
  // kills the program.
  program_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
