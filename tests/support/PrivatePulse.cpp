// What both servers share, and pulseaudio's start-up.
//
// As root pulseaudio only warns that it is not meant to run so: it runs as
// a per-user server without --system (which would want a "pulse" user and
// the system bus). What it needs is its own HOME (for its cookie and state)
// and XDG_RUNTIME_DIR (for its socket), -n so it loads no default script
// but ours, --exit-idle-time=-1 so it stays up between clients, and
// --use-pid-file=no, --no-cpu-limit, --realtime=no so that nothing of the
// machine's session or a slow sanitizer build trips it. --high-priority
// keeps the nice level it is started at (AboveOrdinaryPrograms), where
// without it pulseaudio would go back to the ordinary one. Clients then only
// need PULSE_SERVER pointing at its socket.
#include "tests/support/PrivatePulse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/Poll.h"
#include "tests/support/Processes.h"

namespace {

using namespace std::chrono_literals;

// How long a server may take to answer; on a loaded machine (a sanitizer
// build beside the test) PipeWire once took 6.4 s.
constexpr auto kStartPatience = 20s;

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

// pacat playing raw mono 16-bit samples at `rateHz` into `sink` (the
// default sink when empty), keeping `latencyMs` ahead.
std::vector<std::string> Player(int rateHz, int latencyMs, const std::string& sink) {
  std::vector<std::string> player = {"pacat",
                                     "--playback",
                                     "--raw",
                                     "--rate=" + std::to_string(rateHz),
                                     "--channels=1",
                                     "--format=s16le",
                                     "--latency-msec=" + std::to_string(latencyMs),
                                     "--client-name=tarvisk-tone"};
  if (!sink.empty()) player.push_back("--device=" + sink);
  return player;
}

// A desktop runs its sound server above ordinary programs (PulseAudio at
// nice -11, PipeWire's threads realtime), and a sound card's input is not
// held up by a busy machine. The private server's daemons and the tones,
// which stand in for both, are started at nice -11 too, where that is
// allowed (else nice says so in the log and runs them as they are): on
// this machine, loaded, an ordinary process sleeps up to seconds longer
// than it asked, and a server held up so long is taken for a lost one.
std::vector<std::string> AboveOrdinaryPrograms(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"nice", "-n", "-11"});
  return argv;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

PrivatePulse::PrivatePulse() {
  const char* chosen = std::getenv("TARVISK_TEST_SOUND_SERVER");
  name_ = chosen && *chosen ? chosen : "pulseaudio";
  if (name_ != "pulseaudio" && name_ != "pipewire") {
    error_ = "TARVISK_TEST_SOUND_SERVER names no known server: " + name_;
    return;
  }
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("tarvisk-" + name_ + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    error_ = "cannot make a temporary directory";
    return;
  }
  dir_ = pattern;
  const std::string runtime = dir_ + "/run";
  mkdir((dir_ + "/home").c_str(), 0700);
  mkdir(runtime.c_str(), 0700);

  Remember("XDG_RUNTIME_DIR", hadRuntimeDir_, oldRuntimeDir_);
  Remember("PULSE_SERVER", hadServer_, oldServer_);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // Both servers make their socket here. Set, PULSE_SERVER also rules out
  // libpulse starting a server of its own in its place.
  setenv("PULSE_SERVER", ("unix:" + runtime + "/pulse/native").c_str(), 1);
  ready_ = Start();
}

PrivatePulse::~PrivatePulse() {
  Stop(suspender_);
  StopTone();
  for (auto& [source, recorder] : recorders_) Stop(recorder);
  // Newest first: clients of the graph before the graph.
  for (auto daemon = daemons_.rbegin(); daemon != daemons_.rend(); ++daemon) Stop(daemon->pid);
  if (!dir_.empty()) {
    Restore("XDG_RUNTIME_DIR", hadRuntimeDir_, oldRuntimeDir_);
    Restore("PULSE_SERVER", hadServer_, oldServer_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool PrivatePulse::Start() {
  const Deadline deadline = std::chrono::steady_clock::now() + kStartPatience;
  return name_ == "pipewire" ? StartPipeWire(deadline) : StartPulseAudio(deadline);
}

bool PrivatePulse::StartPulseAudio(Deadline deadline) {
  daemonEnvironment_ =
      EnvironmentWith({"HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"},
                      {"HOME=" + dir_ + "/home", "XDG_RUNTIME_DIR=" + dir_ + "/run"});
  const auto answers = [&] { return Answers(); };
  return StartDaemon({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "-F",
                      TARVISK_PRIVATE_PULSE_SCRIPT, "--use-pid-file=no", "--no-cpu-limit=yes",
                      "--realtime=no", "--high-priority=yes", "--log-target=stderr"}) &&
         WaitFor("pulseaudio to answer", answers, deadline);
}

bool PrivatePulse::StartDaemon(std::vector<std::string> argv) {
  Daemon daemon{argv.front()};
  daemon.pid = Spawn(AboveOrdinaryPrograms(std::move(argv)), daemonEnvironment_, -1, -1,
                     dir_ + "/" + daemon.name + ".log");
  if (daemon.pid < 0) {
    error_ = "cannot start " + daemon.name;
    return false;
  }
  daemons_.push_back(daemon);
  return true;
}

bool PrivatePulse::WaitFor(const std::string& what, const std::function<bool()>& done,
                           Deadline deadline) {
  const auto doneOrDead = [&] { return !Death().empty() || done(); };
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (Poll(doneOrDead, left, 20ms) && death_.empty()) return true;
  error_ = death_.empty() ? "no " + what + " within " +
                                std::to_string((left.count() + 999) / 1000) + " s:\n" + Log()
                          : "waiting for " + what + ", " + death_;
  return false;
}

const std::string& PrivatePulse::Death() {
  if (!death_.empty()) return death_;
  for (Daemon& daemon : daemons_) {
    int status = 0;
    if (daemon.pid > 0 && waitpid(daemon.pid, &status, WNOHANG) == daemon.pid) {
      daemon.pid = -1;
      const std::string how = WIFSIGNALED(status)
                                  ? "killed by signal " + std::to_string(WTERMSIG(status))
                                  : "exited with status " + std::to_string(WEXITSTATUS(status));
      death_ = "the sound server's " + daemon.name + " " + how + ":\n" + Log();
      break;
    }
  }
  return death_;
}

bool PrivatePulse::Answers() {
  return Run({"pactl", "info"}, EnvironmentWith({}, {}), dir_ + "/probe.log").has_value();
}

std::string PrivatePulse::Log() const {
  std::string text;
  for (const char* daemon : {"pulseaudio", "pipewire", "wireplumber", "pipewire-pulse"}) {
    const std::string path = dir_ + "/" + daemon + ".log";
    if (std::filesystem::exists(path)) text += "== " + std::string(daemon) + "\n" + ReadFile(path);
  }
  return text;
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
  // Synthesised at the sink's rate (else sox makes it at 48000 and
  // resamples, overshooting the peak), without dither (else every run plays
  // other samples): the very sine sampled, rounded to 16 bits.
  std::vector<std::string> sox = {"sox", "-D", "-q", "-r", "44100", "-n"};
  const std::vector<std::string> out = {"-t", "raw", "-r", "44100", "-e", "signed", "-b", "16"};
  sox.insert(sox.end(), out.begin(), out.end());
  sox.insert(sox.end(), {"-c", "1", "-", "synth", std::to_string(seconds), "sine",
                         std::string(frequencyText.data(), written.ptr), "vol", "0.5"});
  tone.source = Spawn(AboveOrdinaryPrograms(sox), EnvironmentWith({}, {}), -1, pipeEnds[1], log);
  tone.player = Spawn(AboveOrdinaryPrograms(Player(44100, 10, sink)), EnvironmentWith({}, {}),
                      pipeEnds[0], -1, log);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  if (tone.source < 0 || tone.player < 0) {
    StopTone(tone);
    return false;
  }
  return true;
}

bool PrivatePulse::PlaySamplesInto(const std::string& sink, int rateHz,
                                   std::span<const std::int16_t> samples) {
  Tone& player = sinkTones_[sink];
  StopTone(player);
  const std::string path = dir_ + "/samples-" + sink + ".raw";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size_bytes()));
    if (!file) return false;
  }
  std::vector<std::string> argv = Player(rateHz, 1000, sink);
  argv.push_back(path);
  player.player =
      Spawn(AboveOrdinaryPrograms(argv), EnvironmentWith({}, {}), -1, -1, dir_ + "/tone.log");
  return player.player > 0;
}

bool PrivatePulse::RecordFrom(const std::string& source, int rateHz) {
  pid_t& recorder = recorders_[source];
  Stop(recorder);
  const std::string path = dir_ + "/recording-" + source + ".raw";
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return false;
  // Fragments of 20 ms, so the recording ends close to when it is ended.
  recorder =
      Spawn({"parec", "--raw", "--rate=" + std::to_string(rateHz), "--channels=1", "--format=s16le",
             "--latency-msec=20", "--client-name=tarvisk-witness", "--device=" + source},
            EnvironmentWith({}, {}), -1, file, dir_ + "/recording.log");
  close(file);
  return recorder > 0;
}

std::size_t PrivatePulse::RecordedSamples(const std::string& source) const {
  std::error_code unknown;
  const auto bytes = std::filesystem::file_size(dir_ + "/recording-" + source + ".raw", unknown);
  return unknown ? 0 : static_cast<std::size_t>(bytes / sizeof(std::int16_t));
}

std::vector<std::int16_t> PrivatePulse::Recording(const std::string& source) {
  Stop(recorders_[source]);
  std::ifstream file(dir_ + "/recording-" + source + ".raw", std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t sample = 0;
  while (file.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  return samples;
}

void PrivatePulse::StopTone(Tone& tone) {
  Stop(tone.source);
  Stop(tone.player);
}

void PrivatePulse::StopTone() {
  StopTone(tone_);
  for (auto& [sink, tone] : sinkTones_) StopTone(tone);
}

std::optional<int> PrivatePulse::AddSink(const std::string& name, const std::string& description,
                                         const std::string& properties, int rateHz) {
  // The arguments of the sink in private-pulse.pa.
  const std::string more = properties.empty() ? "" : " " + properties;
  const auto index =
      Pactl({"load-module", "module-null-sink", "sink_name=" + name,
             "rate=" + std::to_string(rateHz), "channels=1", "channel_map=mono",
             "sink_properties='device.description=\"" + description + "\"" + more + "'"});
  int module = -1;
  if (!index ||
      std::from_chars(index->data(), index->data() + index->size(), module).ec != std::errc()) {
    return std::nullopt;
  }
  // PipeWire makes the sink's node after it has answered.
  const auto listed = [&] { return Lists("sinks", name) && Lists("sources", name + ".monitor"); };
  if (!WaitFor("sink " + name + " and its monitor listed", listed,
               std::chrono::steady_clock::now() + kPatience)) {
    return std::nullopt;
  }
  return module;
}

bool PrivatePulse::ForceGraphRate(int rateHz) {
  return name_ != "pipewire" || ForcePipeWireRate(rateHz);
}

bool PrivatePulse::RemoveSink(const std::string& module, const std::string& name) {
  if (!Pactl({"unload-module", module})) return false;
  // PipeWire takes the node away after it has answered.
  const auto gone = [&] { return !Lists("sinks", name) && !Lists("sources", name + ".monitor"); };
  return WaitFor("sink " + name + " and its monitor gone", gone,
                 std::chrono::steady_clock::now() + kPatience);
}

bool PrivatePulse::SetDefaultSource(const std::string& name) {
  return Pactl({"set-default-source", name}) &&
         WaitForDefaultSource(name, std::chrono::steady_clock::now() + kPatience);
}

bool PrivatePulse::WaitForDefaultSource(const std::string& name, Deadline deadline) {
  // PipeWire's session manager settles the default after pactl has returned.
  const auto isDefault = [&] {
    const auto source = Pactl({"get-default-source"});
    return source && *source == name + "\n";
  };
  return WaitFor("the default source " + name, isDefault, deadline);
}

void PrivatePulse::Freeze() {
  for (const Daemon& daemon : daemons_) {
    if (daemon.pid > 0) kill(daemon.pid, SIGSTOP);
  }
}

void PrivatePulse::Thaw() {
  for (const Daemon& daemon : daemons_) {
    if (daemon.pid > 0) kill(daemon.pid, SIGCONT);
  }
}

void PrivatePulse::Kill() {
  for (auto daemon = daemons_.rbegin(); daemon != daemons_.rend(); ++daemon) {
    if (daemon->pid <= 0) continue;
    kill(daemon->pid, SIGKILL);
    Reap(daemon->pid, 5s);
  }
  daemons_.clear();
}

bool PrivatePulse::Restart() {
  if (dir_.empty()) return false;
  Kill();
  death_.clear();
  ready_ = Start();
  return ready_;
}

namespace {

// The first column of the line of `pactl list short ...` whose second
// column is `name`, or of the line whose first column is `index`, and so on.
std::string Column(const std::string& listing, std::size_t keyColumn, const std::string& key,
                   std::size_t wanted) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> columns;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
    if (columns.size() > std::max(keyColumn, wanted) && columns[keyColumn] == key) {
      return columns[wanted];
    }
  }
  return {};
}

}  // namespace

bool PrivatePulse::MoveSourceOutput(const std::string& sourceOutput, const std::string& source) {
  const auto sources = Pactl({"list", "short", "sources"});
  const std::string sourceIndex = sources ? Column(*sources, 1, source, 0) : "";
  if (sourceIndex.empty()) return false;
  const auto there = [&] {
    const auto outputs = Pactl({"list", "short", "source-outputs"});
    return outputs && Column(*outputs, 0, sourceOutput, 1) == sourceIndex;
  };
  // PipeWire acknowledges a move and yet, often, leaves the stream where it
  // was: its session manager drops the request, or refuses it while an
  // earlier one is being carried out. A mixer's user would move it again;
  // so does this, every two seconds until it is there.
  auto nextAsk = std::chrono::steady_clock::now();
  const auto moved = [&] {
    if (there()) return true;
    if (std::chrono::steady_clock::now() >= nextAsk) {
      Pactl({"move-source-output", sourceOutput, source});
      nextAsk = std::chrono::steady_clock::now() + 2s;
    }
    return false;
  };
  return WaitFor("stream " + sourceOutput + " on " + source, moved,
                 std::chrono::steady_clock::now() + kPatience);
}

std::string PrivatePulse::SourceState(const std::string& source) {
  const auto sources = Pactl({"list", "short", "sources"});
  return sources ? Column(*sources, 1, source, 4) : "";
}

bool PrivatePulse::Lists(const std::string& kind, const std::string& name) {
  const auto listing = Pactl({"list", "short", kind});
  return listing && !Column(*listing, 1, name, 0).empty();
}

bool PrivatePulse::SuspendAll(int seconds) {
  Stop(suspender_);
  suspender_ = Spawn({"pasuspender", "--", "sleep", std::to_string(seconds)},
                     EnvironmentWith({}, {}), -1, -1, dir_ + "/pasuspender.log");
  return suspender_ > 0;
}

std::optional<std::string> PrivatePulse::Pactl(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "pactl");
  return Run(std::move(arguments), EnvironmentWith({}, {}), dir_ + "/pactl.log");
}
