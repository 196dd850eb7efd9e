// PipeWire's start-up: pipewire (the graph), wireplumber (the session
// manager) and pipewire-pulse (the PulseAudio protocol, which Tarvisk and
// pactl talk to), each a direct child of the test process.
//
// Not under dbus-run-session, the usual way to give such a stack a bus of
// its own: killed, it leaves its dbus-daemon and the daemons under it
// running, and those would not be children the fixture can freeze, kill
// and reap one by one. None of them needs a bus here. PipeWire is told not
// to look for one; WirePlumber only wants one for the device monitors, the
// flatpak portal and bluetooth, which are all off (with its stock
// configuration and no bus it exits at once).
//
// Their environment is made from nothing, so that no session's server,
// bus, configuration or sanitizer options reach them:
//   PIPEWIRE_CONFIG_DIR, WIREPLUMBER_CONFIG_DIR  when set, the only place
//       each looks for its files, drop-ins included; nothing in /etc or a
//       user's ~/.config changes the private server
//   HOME, XDG_CONFIG_HOME, XDG_STATE_HOME  ours; WirePlumber keeps the
//       chosen defaults in the state folder
//   XDG_RUNTIME_DIR, PIPEWIRE_RUNTIME_DIR  where pipewire-0 is made and found
//   PULSE_RUNTIME_PATH  where pipewire-pulse makes its "native" socket: the
//       path a private pulseaudio uses, so clients find either alike
//   PIPEWIRE_DEBUG, WIREPLUMBER_DEBUG  passed on when set, for a developer
//       who wants more in the logs (Log())
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/PrivatePulse.h"
#include "tests/support/Processes.h"

namespace {

// The lines of private-pulse.pa as pactl arguments, less the protocol
// module, which pipewire-pulse has of its own. pactl joins the words of a
// module's arguments with single spaces again, so splitting at spaces
// keeps a quoted description whole.
std::vector<std::vector<std::string>> ScriptCommands() {
  std::vector<std::vector<std::string>> commands;
  std::ifstream script(TARVISK_PRIVATE_PULSE_SCRIPT);
  std::string line;
  while (std::getline(script, line)) {
    std::istringstream words(line);
    std::vector<std::string> command;
    for (std::string word; words >> word;) command.push_back(word);
    if (command.empty() || command[0].starts_with('#')) continue;
    if (command.size() > 1 && command[1] == "module-native-protocol-unix") continue;
    commands.push_back(command);
  }
  return commands;
}

}  // namespace

bool PrivatePulse::ForcePipeWireRate(int rateHz) {
  const std::string log = dir_ + "/pw-metadata.log";
  const std::vector<std::string> key = {"pw-metadata", "-n", "settings", "0", "clock.force-rate"};
  std::vector<std::string> set = key;
  set.push_back(std::to_string(rateHz));
  if (!Run(set, daemonEnvironment_, log)) return false;
  const auto readBack = Run(key, daemonEnvironment_, log);
  return readBack && readBack->find("value:'" + std::to_string(rateHz) + "'") != std::string::npos;
}

bool PrivatePulse::StartPipeWire(Deadline deadline) {
  namespace fs = std::filesystem;
  const std::string run = dir_ + "/run", wireplumber = dir_ + "/wireplumber";
  std::error_code failed;
  if (!fs::exists(wireplumber)) {
    // WirePlumber's stock Lua configuration with our changes on top; its
    // scripts it finds apart from it.
    fs::copy("/usr/share/wireplumber", wireplumber, fs::copy_options::recursive, failed);
    if (!failed) {
      fs::copy(TARVISK_PRIVATE_PIPEWIRE_CONFIG "/wireplumber", wireplumber,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing, failed);
    }
    if (failed) {
      error_ = "cannot copy WirePlumber's configuration: " + failed.message();
      return false;
    }
  }
  daemonEnvironment_ = {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""),
                        "LANG=C.UTF-8",
                        "PIPEWIRE_CONFIG_DIR=" TARVISK_PRIVATE_PIPEWIRE_CONFIG,
                        "WIREPLUMBER_CONFIG_DIR=" + wireplumber,
                        "HOME=" + dir_ + "/home",
                        "XDG_CONFIG_HOME=" + dir_ + "/home/.config",
                        "XDG_STATE_HOME=" + dir_ + "/home/.local/state",
                        "XDG_RUNTIME_DIR=" + run,
                        "PIPEWIRE_RUNTIME_DIR=" + run,
                        "PULSE_RUNTIME_PATH=" + run + "/pulse"};
  // Their logs' detail, when a developer asks for it.
  for (const char* name : {"PIPEWIRE_DEBUG", "WIREPLUMBER_DEBUG"}) {
    if (const char* value = std::getenv(name)) {
      daemonEnvironment_.push_back(std::string(name) + "=" + value);
    }
  }

  // A pipewire killed earlier leaves its socket behind, and a client
  // connecting to that gets "Host is down".
  fs::remove(run + "/pipewire-0", failed);
  fs::remove(run + "/pipewire-0.lock", failed);
  if (!StartDaemon({"pipewire"})) return false;
  // The socket listens from the start; clients wait in its backlog until
  // the daemon has loaded its configuration.
  const auto listening = [&] { return fs::exists(run + "/pipewire-0"); };
  if (!WaitFor("pipewire's socket", listening, deadline)) return false;
  if (!StartDaemon({"wireplumber"})) return false;

  // The graph runs at the tone's rate whatever a client asks for: a graph
  // at 48 kHz resamples the tone on its way in and out, and it comes back
  // close, not exact.
  const auto forced = [&] { return ForcePipeWireRate(44100); };
  if (!WaitFor("the graph's clock at 44100 Hz", forced, deadline)) return false;

  const auto answers = [&] { return Answers(); };
  if (!StartDaemon({"pipewire-pulse"}) || !WaitFor("pipewire-pulse to answer", answers, deadline)) {
    return false;
  }
  // The sink goes with the pipewire-pulse that made it, so it is made on
  // every start. PipeWire makes it after pactl has returned, and the
  // commands after it that name it fail until then: each of those is tried
  // until it succeeds. (A module is loaded once: loaded twice, it would make
  // a second sink.)
  std::string defaultSource;
  for (const auto& command : ScriptCommands()) {
    const auto succeeds = [&] { return Pactl(command).has_value(); };
    if (command[0] == "load-module") {
      if (!succeeds()) {
        error_ = "pactl load-module failed on PipeWire:\n" + Log();
        return false;
      }
    } else if (!WaitFor("pactl " + command[0] + " to succeed", succeeds, deadline)) {
      return false;
    }
    if (command[0] == "set-default-source" && command.size() == 2) defaultSource = command[1];
  }
  return WaitForDefaultSource(defaultSource, deadline);
}
