// The child processes of a test's private servers: started so that they die
// with the test process, stopped and reaped by process id.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The test process's environment without the given names, plus `extra`.
std::vector<std::string> EnvironmentWith(std::initializer_list<std::string_view> drop,
                                         std::initializer_list<std::string> extra);

// Starts `argv` with `environment`; stdin/stdout from the given descriptors
// (-1: /dev/null, and stdout to the log), stderr appended to `logPath`. The
// child's own process id, or -1. The child is killed when the test process
// dies, also when a sanitizer aborts it before any destructor runs.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment, int in, int out,
            const std::string& logPath);

// Waits for `pid` up to `patience`; true when it has been reaped.
bool Reap(pid_t pid, std::chrono::milliseconds patience);

// Ends `pid` (asks first, then insists) and reaps it; clears the id.
void Stop(pid_t& pid);

// Runs `argv` to its end; its standard output when it exits with 0.
std::optional<std::string> Run(std::vector<std::string> argv, std::vector<std::string> environment,
                               const std::string& logPath);
