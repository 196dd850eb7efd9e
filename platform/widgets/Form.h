// The form: a top-level window whose posted message records are handed to a
// virtual Dispatch on the window's thread, one at a time, in posting order.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/wavein/Message.h"

class TForm : public QWidget {
  Q_OBJECT

 public:
  explicit TForm(QWidget* owner = nullptr);

  // Routes a message. The base handling is the platform's default for a
  // message the window does not know: it changes nothing.
  virtual void Dispatch(TMessage& message);

  // Lets tests see which messages reached the default handling.
  void SetDefaultDispatchObserver(std::function<void(const TMessage&)> observer) {
    defaultDispatchObserver_ = std::move(observer);
  }

 protected:
  bool event(QEvent* event) override;

 private:
  std::function<void(const TMessage&)> defaultDispatchObserver_;
};
