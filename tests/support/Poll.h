// Waiting for something another process does: a server that takes a
// command and carries it out later, a program that draws or ends. Tests
// check for the effect until it shows, up to a deadline that only bounds a
// failure, and never sleep for a guessed time instead. (Tests that run Qt's
// event loop meanwhile use RunEventsUntil in EventLoop.h.)
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// How long a test waits for what a server or program does before calling it
// missing. Only a failure waits this long: on a loaded machine (a sanitizer
// build beside the test) what takes milliseconds can take seconds.
inline constexpr std::chrono::seconds kPatience{10};

// Checks done() every `interval` until it holds or `timeout` passes; returns
// whether it held. done() is checked once more at the deadline, so a slow
// check never fails for want of a last look. A check often starts a process
// (pactl, xdotool): twenty a second is gentle on a loaded machine.
inline bool Poll(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                 std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(interval);
  }
  return true;
}
