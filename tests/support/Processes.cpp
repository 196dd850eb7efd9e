/*
 * Starts child processes with posix_spawnp and ends them by process id. Spawn wraps the program in
 * setpriv and wires its descriptors; Run builds on it with a pipe, drains the output and waits for
 * the exit itself, while a child kept running is left to Stop, which signals it and collects it
 * through Reap. An id stays reserved until its child has been reaped, so no id may be signalled
 * after that.
 */
#include "tests/support/Processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "tests/support/Poll.h"

extern char** environ;

namespace {

// The result points into `strings`, so these must stay alive and unchanged until the spawn has
// returned. The closing null ends the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::vector<std::string> EnvironmentWith(std::initializer_list<std::string_view> drop,
                                         std::initializer_list<std::string> extra) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    bool dropped = false;
    for (std::string_view name : drop) {
      // The '=' must follow at once: dropping HOME removes "HOME=/root", where text[4] is '=', but
      // keeps "HOMEPAGE=x".
      dropped = dropped ||
                (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=');
    }
    if (!dropped) result.emplace_back(text);
  }
  // Nothing is replaced here: a variable being overridden must also be in `drop`, or the child
  // gets two entries for it.
  result.insert(result.end(), extra);
  return result;
}

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment, int in, int out,
            const std::string& logPath) {
  // setpriv sets the parent-death signal and then execs the program in the
  // same process, so the id is the program's own.
  argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "KILL", "--"});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) {
    // The duplicate does not inherit close-on-exec, so callers can pass O_CLOEXEC descriptors, as
    // Run does.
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
  // Opened apart from stdout, with its own offset; O_APPEND keeps the two from overwriting each
  // other.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Taken only after setpriv's words went in, since that insertion moves the strings.
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> env = Pointers(environment);
  pid_t pid = -1;
  // Reports only a failure to start setpriv; a program that setpriv cannot find shows up as a
  // failing exit instead.
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

bool Reap(pid_t pid, std::chrono::milliseconds patience) {
  using namespace std::chrono_literals;
  // ECHILD counts as reaped: no such child is left to wait for.
  const auto reaped = [pid] {
    const pid_t done = waitpid(pid, nullptr, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  };
  return Poll(reaped, patience, 5ms);
}

void Stop(pid_t& pid) {
  using namespace std::chrono_literals;
  // kill() reads 0 and negative ids as process groups or every process, so an unset id must stop
  // here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);  // a frozen process only sees the SIGTERM once it runs
  if (!Reap(pid, 2s)) {
    kill(pid, SIGKILL);
    Reap(pid, 5s);
  }
  pid = -1;
}

std::optional<std::string> Run(std::vector<std::string> argv, std::vector<std::string> environment,
                               const std::string& logPath) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = Spawn(std::move(argv), std::move(environment), -1, pipeEnds[1], logPath);
  // read() reports the end only once every write end is closed, this one included.
  close(pipeEnds[1]);
  std::string output;
  std::array<char, 4096> chunk{};
  ssize_t got = 0;
  // Drains the pipe before waiting: a child blocked on a full pipe would never exit.
  while (child > 0 && (got = read(pipeEnds[0], chunk.data(), chunk.size())) != 0) {
    if (got > 0) {
      output.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return output;
}
