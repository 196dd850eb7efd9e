// Sees every block notification the main window is given: `before` runs
// right before the block handler, `after` right after it, on the window
// thread. Blocks handed back by a reset and blocks dropped at the guard are
// seen too, which the window's default dispatch never is.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

#include "platform/wavein/Message.h"
#include "platform/wavein/WaveInTypes.h"

class BlockWatch : public QObject {
 public:
  BlockWatch(QObject* window, std::function<void(const TMessage&)> before,
             std::function<void(const TMessage&)> after)
      : window_(window), before_(std::move(before)), after_(std::move(after)) {
    window_->installEventFilter(this);
  }
  ~BlockWatch() override {
    if (window_) window_->removeEventFilter(this);
  }
  BlockWatch(const BlockWatch&) = delete;
  BlockWatch& operator=(const BlockWatch&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != TMessageEvent::EventType()) return false;
    const TMessage message = static_cast<TMessageEvent*>(event)->Message;
    if (message.Msg != MM_WIM_DATA) return false;
    if (before_) before_(message);
    watched->event(event);  // the handler, as the event loop would call it
    if (after_) after_(message);
    return true;
  }

 private:
  QPointer<QObject> window_;  // may go first
  std::function<void(const TMessage&)> before_, after_;
};
