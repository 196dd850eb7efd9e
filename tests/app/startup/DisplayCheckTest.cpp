// The check made before Qt starts: which window systems Qt would try, in
// its order, and the one line said when none of them can be opened. The
// environment and the servers are the table's own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/startup/DisplayCheck.h"

namespace {

// One row gives the two command line options, the environment and the servers that answer, then
// the outcome expected of them. An empty option string stands for an option not given, so the
// environment decides. Rows are filled by position, so reordering the fields would change what
// every row means.
struct Case {
  const char* what;
  std::string platformOption, displayOption;
  // A name left out reads as unset, while a name mapped to "" reads as set but empty; the "DISPLAY
  // empty" row depends on that difference.
  std::map<std::string, std::string> environment;
  // One set serves both window systems. The "DISPLAY empty" row lists "" here, so a check that
  // tried to open the empty name would succeed and miss the expected message.
  std::set<std::string> servers;  // X display names and Wayland socket paths that answer
  // No value means that nothing is reported and Qt may go on to start.
  std::optional<std::string> problem;
};

TEST(DisplayCheckTest, NamesTheDisplaysItCouldNotOpen) {
  const std::map<std::string, std::string> run{{"XDG_RUNTIME_DIR", "/run/user/7"}};
  // Adds the runtime folder to a row's variables. The insert keeps keys already present, so a
  // row's own XDG_RUNTIME_DIR would win. Rows that must run without the folder write their map out
  // directly.
  auto with = [&](std::map<std::string, std::string> more) {
    more.insert(run.begin(), run.end());
    return more;
  };
  const Case cases[] = {
      {"nothing set",
       "",
       "",
       run,
       {":0", "/run/user/7/wayland-0"},
       "no display: DISPLAY is not set"},
      {"DISPLAY empty", "", "", with({{"DISPLAY", ""}}), {""}, "no display: DISPLAY is not set"},
      {"X server gone",
       "",
       "",
       with({{"DISPLAY", ":987"}}),
       {":0"},
       "cannot open display \":987\""},
      {"X server there", "", "", with({{"DISPLAY", ":5"}}), {":5"}, std::nullopt},
      {"-display is what xcb opens",
       "",
       ":987",
       with({{"DISPLAY", ":5"}}),
       {":5"},
       "cannot open display \":987\""},
      {"-display alone", "", ":5", run, {":5"}, std::nullopt},
      {"xcb with arguments",
       "",
       "",
       with({{"QT_QPA_PLATFORM", "xcb:foo=1"}, {"DISPLAY", ":9"}}),
       {},
       "cannot open display \":9\""},
      // Systems this check cannot judge are Qt's to try.
      {"offscreen", "", "", with({{"QT_QPA_PLATFORM", "offscreen"}}), {}, std::nullopt},
      {"-platform over QT_QPA_PLATFORM",
       "offscreen",
       "",
       with({{"QT_QPA_PLATFORM", "xcb"}}),
       {},
       std::nullopt},
      {"a fallback after xcb",
       "",
       "",
       with({{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":9"}}),
       {},
       std::nullopt},
      // Wayland first when the session has it, then X.
      {"Wayland there",
       "",
       "",
       with({{"WAYLAND_DISPLAY", "wayland-1"}}),
       {"/run/user/7/wayland-1"},
       std::nullopt},
      {"Wayland gone, X there",
       "",
       "",
       with({{"WAYLAND_DISPLAY", "nope"}, {"DISPLAY", ":5"}}),
       {":5"},
       std::nullopt},
      {"both gone",
       "",
       "",
       with({{"WAYLAND_DISPLAY", "nope"}, {"DISPLAY", ":987"}}),
       {},
       "cannot open Wayland display \"nope\" nor display \":987\""},
      {"Wayland session without a socket name",
       "",
       "",
       with({{"XDG_SESSION_TYPE", "wayland"}}),
       {},
       "cannot open Wayland display \"wayland-0\", and DISPLAY is not set"},
      {"Wayland session, default socket there",
       "",
       "",
       with({{"XDG_SESSION_TYPE", "wayland"}}),
       {"/run/user/7/wayland-0"},
       std::nullopt},
      {"an X session ignores wayland-0",
       "",
       "",
       with({{"XDG_SESSION_TYPE", "x11"}}),
       {"/run/user/7/wayland-0"},
       "no display: DISPLAY is not set"},
      {"socket given as a path",
       "",
       "",
       with({{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "/tmp/w"}}),
       {"/tmp/w"},
       std::nullopt},
      {"no runtime folder",
       "wayland",
       "",
       {{"WAYLAND_DISPLAY", "wayland-0"}},
       {"/wayland-0"},
       "cannot open Wayland display \"wayland-0\""},
      {"socket handed over", "wayland", "", {{"WAYLAND_SOCKET", "5"}}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Names must match exactly, which also tests how socket paths are built:
    // WAYLAND_DISPLAY=wayland-1 passes only if the check asks for /run/user/7/wayland-1.
    const auto answers = [&](const std::string& name) { return c.servers.contains(name); };
    const DisplaySystem system{
        .getenv = [&](const char* name) -> const char* {
          const auto found = c.environment.find(name);
          // Like the real getenv, this gives null for an unset name. The pointer otherwise refers
          // to the string inside the row, which outlives the call below.
          return found == c.environment.end() ? nullptr : found->second.c_str();
        },
        .xOpens = answers,
        .waylandOpens = answers,
    };
    // The whole optional is compared, so an unexpected message fails a row just as a missing or
    // differently worded one does.
    EXPECT_EQ(DisplayProblem(c.platformOption, c.displayOption, system), c.problem);
  }
}

}  // namespace
