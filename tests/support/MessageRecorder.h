// A window stand-in for tests: keeps every window message posted to it.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "platform/wavein/Message.h"
#include "tests/support/EventLoop.h"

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
