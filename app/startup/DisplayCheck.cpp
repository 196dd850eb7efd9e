// Which window systems Qt 6.4 tries, in order, as measured on Debian 12:
// the -platform option, else QT_QPA_PLATFORM, else wayland first when
// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland", then xcb. Each
// of these may be a list separated by ';' that Qt tries until one opens, and
// each entry may carry arguments after ':'.
#include "app/startup/DisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string> Candidates(const std::string& platform, const DisplaySystem& system) {
  std::string list = platform;
  if (list.empty()) {
    const char* chosen = system.getenv("QT_QPA_PLATFORM");
    list = chosen ? chosen : "";
  }
  if (list.empty()) {
    const char* session = system.getenv("XDG_SESSION_TYPE");
    const bool wayland =
        system.getenv("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0);
    list = wayland ? "wayland;xcb" : "xcb";
  }
  std::vector<std::string> names;
  for (const std::string& entry : Split(list, ';')) names.push_back(Split(entry, ':').front());
  return names;
}

// The Wayland client library's choice of socket: WAYLAND_DISPLAY, by default
// "wayland-0", taken as a path when absolute and otherwise looked up in
// XDG_RUNTIME_DIR. Empty when there is none to look for.
std::string WaylandSocket(const DisplaySystem& system) {
  const char* name = system.getenv("WAYLAND_DISPLAY");
  const std::string socket = name ? name : "wayland-0";
  if (socket.starts_with('/')) return socket;
  const char* runtime = system.getenv("XDG_RUNTIME_DIR");
  return runtime ? std::string(runtime) + "/" + socket : std::string();
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

}  // namespace

std::optional<std::string> DisplayProblem(const std::string& platform, const std::string& display,
                                          const DisplaySystem& system) {
  std::vector<std::string> refused;  // "display \":9\"", one for each system tried
  bool displayUnset = false;
  for (const std::string& name : Candidates(platform, system)) {
    if (name == "xcb") {
      const char* variable = system.getenv("DISPLAY");
      const std::string x = !display.empty() ? display : variable ? variable : "";
      if (x.empty()) {
        displayUnset = true;
      } else if (system.xOpens(x)) {
        return std::nullopt;
      } else {
        refused.push_back("display " + Quoted(x));
      }
    } else if (name.starts_with("wayland")) {
      // A compositor that started the program hands it a connected socket.
      if (system.getenv("WAYLAND_SOCKET")) return std::nullopt;
      const std::string socket = WaylandSocket(system);
      if (!socket.empty() && system.waylandOpens(socket)) return std::nullopt;
      const char* shown = system.getenv("WAYLAND_DISPLAY");
      refused.push_back("Wayland display " + Quoted(shown ? shown : "wayland-0"));
    } else {
      return std::nullopt;
    }
  }
  if (refused.empty()) return "no display: DISPLAY is not set";
  std::string line = "cannot open " + refused.front();
  for (std::size_t i = 1; i < refused.size(); ++i) line += " nor " + refused[i];
  if (displayUnset) line += ", and DISPLAY is not set";
  return line;
}

DisplaySystem DisplaySystem::Real() {
  return DisplaySystem{
      .getenv = [](const char* name) -> const char* { return std::getenv(name); },
      .xOpens =
          [](const std::string& display) {
            xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
            const bool opened = xcb_connection_has_error(connection) == 0;
            xcb_disconnect(connection);
            return opened;
          },
      .waylandOpens =
          [](const std::string& path) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (path.size() >= sizeof address.sun_path) return false;
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) return false;
            const bool opened =
                connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            close(fd);
            return opened;
          },
  };
}
