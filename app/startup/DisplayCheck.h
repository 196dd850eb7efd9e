// Whether Qt will be able to open a window system, asked before it tries:
// when it cannot, Qt aborts with a message about reinstalling, which is no
// help to someone whose DISPLAY is unset or names a server that is gone.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct DisplaySystem {
  // The value of an environment variable, or null when it is not set.
  std::function<const char*(const char* name)> getenv;
  // Whether an X server accepts a connection at this display name.
  std::function<bool(const std::string& display)> xOpens;
  // Whether a Wayland compositor listens on this socket path.
  std::function<bool(const std::string& path)> waylandOpens;
  // The process's own environment, X connection and sockets.
  static DisplaySystem Real();
};

// `platform` and `display` are Qt's -platform and -display options, empty
// when not given. Returns why no window system Qt would try can be opened,
// as one line without the program's name, or nothing when one can be, or
// when Qt would try a system this check cannot judge (offscreen, vnc, ...).
std::optional<std::string> DisplayProblem(const std::string& platform, const std::string& display,
                                          const DisplaySystem& system = DisplaySystem::Real());
