/*
 * Events carrying a message record go to the virtual Dispatch and stop there; QWidget handles all
 * the others.
 */
#include "platform/widgets/Form.h"

TForm::TForm(QWidget* owner) : QWidget(owner) {}

void TForm::Dispatch(TMessage& message) {
  if (defaultDispatchObserver_) defaultDispatchObserver_(message);
}

bool TForm::event(QEvent* event) {
  if (event->type() == TMessageEvent::EventType()) {
    Dispatch(static_cast<TMessageEvent*>(event)->Message);
    return true;
  }
  return QWidget::event(event);
}
