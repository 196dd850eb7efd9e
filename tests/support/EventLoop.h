// Running the event loop from a test: until a condition holds, or for a
// while. The first is how a test waits for anything; the second only
// watches that something does not happen meanwhile.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

#include "tests/support/Poll.h"

// Runs the event loop until done() holds or `timeout` passes; returns done().
// Poll (Poll.h) is the same for a test that runs no event loop.
inline bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;  // bounds each wait below
  tick.start(2);
  while (!done()) {
    if (clock.elapsed() >= timeout.count()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Runs the event loop for `period`.
inline void RunEventsFor(std::chrono::milliseconds period) {
  RunEventsUntil([] { return false; }, period);
}
