// Starting, driving and stopping a private PulseAudio server.
//
// As root the daemon only warns that it is not meant to run so: it runs as a
// per-user server without --system (which would want a "pulse" user and the
// system bus). What it needs is its own HOME (for its cookie and state) and
// XDG_RUNTIME_DIR (for its socket), -n so it loads no default script but
// ours, --exit-idle-time=-1 so it stays up between clients, and
// --use-pid-file=no, --no-cpu-limit, --realtime=no so that nothing of the
// machine's session or a slow sanitizer build trips it. Clients then only
// need PULSE_SERVER pointing at its socket.
#include "tests/support/PrivatePulse.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The current environment without the given names, plus `extra`.
std::vector<std::string> EnvironmentWith(std::initializer_list<std::string_view> drop,
                                         std::initializer_list<std::string> extra) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    bool dropped = false;
    for (std::string_view name : drop) {
      dropped = dropped ||
                (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=');
    }
    if (!dropped) result.emplace_back(text);
  }
  result.insert(result.end(), extra);
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts `argv` with `environment`; stdin/stdout from the given descriptors
// (-1: /dev/null), stderr to `logPath`. The child's own process id, or -1.
// The child is killed when the test process dies, also when a sanitizer
// aborts it before any destructor runs: setpriv sets the parent-death
// signal and then execs the program in the same process.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment, int in, int out,
            const std::string& logPath) {
  argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "KILL", "--"});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) {
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> env = Pointers(environment);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// Waits for `pid` up to `patience`; true when it has been reaped.
bool Reap(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (true) {
    const pid_t done = waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// Ends `pid` (asks first, then insists) and reaps it; clears the id.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);  // a frozen process only sees the SIGTERM once it runs
  if (!Reap(pid, 2s)) {
    kill(pid, SIGKILL);
    Reap(pid, 5s);
  }
  pid = -1;
}

void Remember(const char* name, bool& had, std::string& value) {
  const char* current = std::getenv(name);
  had = current != nullptr;
  value = current ? current : "";
}

void Restore(const char* name, bool had, const std::string& value) {
  if (had) {
    setenv(name, value.c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

PrivatePulse::PrivatePulse() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvisk-pulse-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error_ = "cannot make a temporary directory";
    return;
  }
  dir_ = pattern;
  const std::string home = dir_ + "/home", runtime = dir_ + "/run";
  const std::string script = TARVISK_PRIVATE_PULSE_SCRIPT;
  mkdir(home.c_str(), 0700);
  mkdir(runtime.c_str(), 0700);
  serverAddress_ = "unix:" + runtime + "/pulse/native";

  serverCommand_ = {"pulseaudio",
                    "--daemonize=no",
                    "--exit-idle-time=-1",
                    "-n",
                    "-F",
                    script,
                    "--use-pid-file=no",
                    "--no-cpu-limit=yes",
                    "--realtime=no",
                    "--high-priority=no",
                    "--log-target=stderr"};
  serverEnvironment_ = EnvironmentWith({"HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"},
                                       {"HOME=" + home, "XDG_RUNTIME_DIR=" + runtime});
  server_ = Spawn(serverCommand_, serverEnvironment_, -1, -1, dir_ + "/server.log");
  if (server_ < 0) {
    error_ = "cannot start pulseaudio";
    return;
  }

  Remember("XDG_RUNTIME_DIR", hadRuntimeDir_, oldRuntimeDir_);
  Remember("PULSE_SERVER", hadServer_, oldServer_);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("PULSE_SERVER", serverAddress_.c_str(), 1);
  ready_ = WaitUntilAnswering();
}

PrivatePulse::~PrivatePulse() {
  StopTone();
  Stop(server_);
  if (!dir_.empty()) {
    Restore("XDG_RUNTIME_DIR", hadRuntimeDir_, oldRuntimeDir_);
    Restore("PULSE_SERVER", hadServer_, oldServer_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool PrivatePulse::WaitUntilAnswering() {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(server_, nullptr, WNOHANG) == server_) {
      server_ = -1;
      error_ = "pulseaudio exited at start-up:\n" + Log();
      return false;
    }
    const pid_t probe =
        Spawn({"pactl", "info"}, EnvironmentWith({}, {}), -1, -1, dir_ + "/probe.log");
    int status = 0;
    if (probe > 0 && waitpid(probe, &status, 0) == probe && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
      return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  error_ = "pulseaudio did not answer within 5 s:\n" + Log();
  return false;
}

std::string PrivatePulse::Log() const {
  std::ifstream file(dir_ + "/server.log");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool PrivatePulse::PlayTone(int frequencyHz, int seconds) {
  return PlayTone(static_cast<double>(frequencyHz), seconds);
}

bool PrivatePulse::PlayTone(double frequencyHz, int seconds) {
  return StartTone(tone_, "", frequencyHz, seconds);
}

bool PrivatePulse::PlayToneInto(const std::string& sink, double frequencyHz, int seconds) {
  return StartTone(sinkTones_[sink], sink, frequencyHz, seconds);
}

bool PrivatePulse::StartTone(Tone& tone, const std::string& sink, double frequencyHz, int seconds) {
  // Shortest text that reads back as the same double: "1000", "1378.125".
  std::array<char, 32> frequencyText{};
  const auto written =
      std::to_chars(frequencyText.data(), frequencyText.data() + frequencyText.size(), frequencyHz);
  if (written.ec != std::errc()) return false;
  StopTone(tone);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  const std::string log = dir_ + "/tone.log";
  tone.source = Spawn({"sox",    "-q",
                       "-n",     "-t",
                       "raw",    "-r",
                       "44100",  "-e",
                       "signed", "-b",
                       "16",     "-c",
                       "1",      "-",
                       "synth",  std::to_string(seconds),
                       "sine",   std::string(frequencyText.data(), written.ptr),
                       "vol",    "0.5"},
                      EnvironmentWith({}, {}), -1, pipeEnds[1], log);
  std::vector<std::string> player = {"pacat",
                                     "--playback",
                                     "--raw",
                                     "--rate=44100",
                                     "--channels=1",
                                     "--format=s16le",
                                     "--latency-msec=10",
                                     "--client-name=tarvisk-tone"};
  if (!sink.empty()) player.push_back("--device=" + sink);
  tone.player = Spawn(player, EnvironmentWith({}, {}), pipeEnds[0], -1, log);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  if (tone.source < 0 || tone.player < 0) {
    StopTone(tone);
    return false;
  }
  return true;
}

void PrivatePulse::StopTone(Tone& tone) {
  Stop(tone.source);
  Stop(tone.player);
}

void PrivatePulse::StopTone() {
  StopTone(tone_);
  for (auto& [sink, tone] : sinkTones_) StopTone(tone);
}

std::optional<int> PrivatePulse::AddSink(const std::string& name, const std::string& description) {
  const auto index = Pactl({"load-module", "module-null-sink", "sink_name=" + name, "rate=44100",
                            "sink_properties=device.description=" + description});
  int module = -1;
  if (!index ||
      std::from_chars(index->data(), index->data() + index->size(), module).ec != std::errc()) {
    return std::nullopt;
  }
  return module;
}

void PrivatePulse::Freeze() {
  if (server_ > 0) kill(server_, SIGSTOP);
}

void PrivatePulse::Thaw() {
  if (server_ > 0) kill(server_, SIGCONT);
}

void PrivatePulse::Kill() {
  if (server_ <= 0) return;
  kill(server_, SIGKILL);
  Reap(server_, 5s);
  server_ = -1;
}

bool PrivatePulse::Restart() {
  if (serverCommand_.empty()) return false;
  Kill();
  server_ = Spawn(serverCommand_, serverEnvironment_, -1, -1, dir_ + "/server.log");
  if (server_ < 0) {
    error_ = "cannot start pulseaudio again";
    ready_ = false;
    return false;
  }
  ready_ = WaitUntilAnswering();
  return ready_;
}

std::optional<std::string> PrivatePulse::Pactl(std::vector<std::string> arguments) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  arguments.insert(arguments.begin(), "pactl");
  const pid_t pactl =
      Spawn(std::move(arguments), EnvironmentWith({}, {}), -1, pipeEnds[1], dir_ + "/pactl.log");
  close(pipeEnds[1]);
  std::string output;
  std::array<char, 4096> chunk{};
  ssize_t got = 0;
  while (pactl > 0 && (got = read(pipeEnds[0], chunk.data(), chunk.size())) != 0) {
    if (got > 0) {
      output.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  if (pactl <= 0 || waitpid(pactl, &status, 0) != pactl || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return output;
}
