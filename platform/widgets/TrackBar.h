// A track bar: a slider that, besides dragging the thumb, the keys and the
// wheel, answers a press anywhere on the control that misses the thumb by
// moving one page (the page step) toward the press. Holding the button
// repeats the page until the thumb reaches the press or the end of the bar.
// Every move goes through the slider's own actions, so valueChanged and the
// handlers bound to it run exactly as for a key or a drag.
#pragma once

#include <QSlider>

class TTrackBar : public QSlider {
  Q_OBJECT

 public:
  explicit TTrackBar(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // The thumb's rectangle as the style draws it, in the control's pixels.
  QRect ThumbRect() const;
  // The page action that moves the thumb toward `point` on screen; none when
  // the point is level with the thumb along the bar.
  SliderAction PageToward(QPoint point) const;
  // Whether `action` still moves the value, or the bar stands at its end.
  bool CanMove(SliderAction action) const;

  QPoint pressPoint_;  // where the held button is, while paging
};
