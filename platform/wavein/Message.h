// Window messages: a posted event that carries a message record to a window,
// where TForm hands it to Dispatch on the window's thread.
#pragma once

#include <QEvent>
#include <cstdint>

#include "platform/wavein/WindowHandle.h"

struct TMessage {
  std::uint32_t Msg;      // message identifier, compared as a whole
  std::uintptr_t WParam;  // for MM_WIM_DATA and WIM_LOST: the device handle
  std::intptr_t LParam;   // for MM_WIM_DATA: the header's address
  std::intptr_t Result;
};

class TMessageEvent : public QEvent {
 public:
  explicit TMessageEvent(const TMessage& message) : QEvent(EventType()), Message(message) {}
  static QEvent::Type EventType();
  TMessage Message;
};

// Posts the message to the window's event queue; safe from any thread.
// Messages posted to one window arrive in the order they were posted.
void PostMessageTo(HWND window, const TMessage& message);
