/*
 * Copies a message into a heap event, which Qt's queue owns and deletes after delivery.
 */
#include "platform/wavein/Message.h"

#include <QCoreApplication>

QEvent::Type TMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostMessageTo(HWND window, const TMessage& message) {
  QCoreApplication::postEvent(window, new TMessageEvent(message));
}
