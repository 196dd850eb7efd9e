#include "platform/widgets/TrackBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimerEvent>

TTrackBar::TTrackBar(QWidget* parent) : QSlider(parent) {}

QRect TTrackBar::ThumbRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QAbstractSlider::SliderAction TTrackBar::PageToward(QPoint point) const {
  const QRect thumb = ThumbRect();
  const bool horizontal = orientation() == Qt::Horizontal;
  const int at = horizontal ? point.x() : point.y();
  const int first = horizontal ? thumb.left() : thumb.top();
  const int last = horizontal ? thumb.right() : thumb.bottom();
  if (at >= first && at <= last) return SliderNoAction;
  QStyleOptionSlider option;
  initStyleOption(&option);
  // upsideDown: the values grow right to left, or bottom to top; it already
  // accounts for an inverted appearance and a right-to-left layout.
  const bool pastThumb = at > last;
  const bool addGoesPast = !option.upsideDown;
  return pastThumb == addGoesPast ? SliderPageStepAdd : SliderPageStepSub;
}

bool TTrackBar::CanMove(SliderAction action) const {
  return action == SliderPageStepAdd ? value() < maximum() : value() > minimum();
}

void TTrackBar::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Other buttons, and a press on the thumb (a drag), stay the slider's.
  if (event->button() != Qt::LeftButton || ThumbRect().contains(at)) {
    QSlider::mousePressEvent(event);
    return;
  }
  event->accept();
  const SliderAction action = PageToward(at);
  if (action == SliderNoAction) return;
  pressPoint_ = at;
  triggerAction(action);
  setRepeatAction(action);
}

void TTrackBar::mouseMoveEvent(QMouseEvent* event) {
  if (repeatAction() != SliderNoAction) {
    // The repeat pages toward the button where it is now; leaving the side
    // it started on ends it rather than turning back.
    pressPoint_ = event->position().toPoint();
    event->accept();
    return;
  }
  QSlider::mouseMoveEvent(event);
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  if (repeatAction() != SliderNoAction) {
    setRepeatAction(SliderNoAction);
    event->accept();
    return;
  }
  QSlider::mouseReleaseEvent(event);
}

void TTrackBar::timerEvent(QTimerEvent* event) {
  // The slider's own repeat would page on to the end of the bar; a track bar
  // stops once its thumb has come to the press.
  const SliderAction action = repeatAction();
  if (action != SliderNoAction && (PageToward(pressPoint_) != action || !CanMove(action))) {
    setRepeatAction(SliderNoAction);
    return;
  }
  QSlider::timerEvent(event);
}
