// A window stand-in for tests: keeps every window message posted to it, and
// a helper that runs the event loop until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/Message.h"

class MessageRecorder : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != TMessageEvent::EventType()) return QObject::event(event);
    const TMessage& message = static_cast<TMessageEvent*>(event)->Message;
    messages.push_back(message);
    if (onMessage) onMessage(message);
    return true;
  }

  std::vector<TMessage> messages;
  std::function<void(const TMessage&)> onMessage;  // runs as each arrives
};

// Runs the event loop until done() holds or `timeout` passes; returns done().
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
