// The track bar pages toward a press anywhere off its thumb, in the direction
// the thumb moves on screen, once per press and repeatedly while held, and
// stops at the ends; the thumb, the keys and the wheel work as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <optional>

#include "platform/widgets/TrackBar.h"
#include "tests/support/EventLoop.h"

namespace {

using namespace std::chrono_literals;

// The thumb where the style draws it, as a user sees it.
class ProbedTrackBar : public TTrackBar {
 public:
  QRect Thumb() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }
};

struct Shape {
  const char* name;
  Qt::Orientation orientation;
  QSize size;
  int maximum, lineStep, pageStep;
  bool inverted;  // appearance and controls, as the gain bar is
};

// The two bars of the window, and the two other ways a bar can face.
const Shape kGain{"gain", Qt::Vertical, {33, 153}, 20, 2, 1, true};
const Shape kTimeBase{"time base", Qt::Horizontal, {65, 17}, 6, 1, 6, false};
const Shape kPlainVertical{"plain vertical", Qt::Vertical, {33, 153}, 20, 2, 3, false};
const Shape kInvertedHorizontal{"inverted horizontal", Qt::Horizontal, {153, 33}, 20, 2, 3, true};

class TrackBarTest : public testing::Test {
 protected:
  void Make(const Shape& shape, int value) {
    bar_.emplace();
    bar_->setOrientation(shape.orientation);
    bar_->setRange(0, shape.maximum);
    bar_->setSingleStep(shape.lineStep);
    bar_->setPageStep(shape.pageStep);
    bar_->setInvertedAppearance(shape.inverted);
    bar_->setInvertedControls(shape.inverted);
    bar_->setTickPosition(shape.orientation == Qt::Vertical ? QSlider::TicksLeft
                                                            : QSlider::TicksBelow);
    bar_->setTickInterval(1);
    bar_->setGeometry(QRect(QPoint(40, 40), shape.size));
    bar_->setValue(value);
    bar_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*bar_));
  }

  // A point `along` the bar (from its left or top) and `across` it.
  QPoint At(int along, int across) const {
    return bar_->orientation() == Qt::Horizontal ? QPoint(along, across) : QPoint(across, along);
  }
  int Length() const {
    return bar_->orientation() == Qt::Horizontal ? bar_->width() : bar_->height();
  }
  int Thickness() const {
    return bar_->orientation() == Qt::Horizontal ? bar_->height() : bar_->width();
  }
  int ThumbFirst() const {
    const QRect thumb = bar_->Thumb();
    return bar_->orientation() == Qt::Horizontal ? thumb.left() : thumb.top();
  }
  int ThumbLast() const {
    const QRect thumb = bar_->Thumb();
    return bar_->orientation() == Qt::Horizontal ? thumb.right() : thumb.bottom();
  }

  // Sent by hand: QTest takes the point 0,0 for the control's centre.
  void Click(QPoint at) {
    const QPointF global = bar_->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&*bar_, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&*bar_, &release);
  }

  std::optional<ProbedTrackBar> bar_;
};

// A press anywhere across the control, from one edge to the other (margin,
// groove, ticks, margin), a pixel off either end of the thumb or far from
// it, moves one page toward the press, as far as the end allows.
TEST_F(TrackBarTest, PressOffTheThumbPagesOnceTowardIt) {
  struct Case {
    const Shape* shape;
    int start;
    int afterPast;    // after a press right of or below the thumb
    int afterBefore;  // after a press left of or above it
  };
  const Case cases[] = {
      {&kGain, 10, 11, 9},                // values grow downward: a press below adds
      {&kTimeBase, 3, 6, 0},              // one page is the whole range: to the end
      {&kPlainVertical, 10, 7, 13},       // values grow upward: a press below takes
      {&kInvertedHorizontal, 10, 7, 13},  // values grow leftward
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape->name);
    Make(*c.shape, c.start);
    const int first = ThumbFirst();
    const int last = ThumbLast();
    ASSERT_GT(first, 1);
    ASSERT_LT(last, Length() - 2);
    QSignalSpy changes(&*bar_, &QSlider::valueChanged);
    struct Press {
      int along;
      int expected;
    };
    const Press presses[] = {{0, c.afterBefore},
                             {first - 1, c.afterBefore},
                             {last + 1, c.afterPast},
                             {Length() - 1, c.afterPast}};
    for (const Press& press : presses) {
      for (int across = 0; across < Thickness(); ++across) {
        SCOPED_TRACE(testing::Message() << "along " << press.along << ", across " << across);
        bar_->setValue(c.start);
        changes.clear();
        Click(At(press.along, across));
        EXPECT_EQ(bar_->value(), press.expected);
        EXPECT_EQ(changes.size(), 1);
      }
    }
  }
}

TEST_F(TrackBarTest, PressOnTheThumbDoesNotMoveIt) {
  for (const Shape* shape : {&kGain, &kTimeBase, &kPlainVertical, &kInvertedHorizontal}) {
    SCOPED_TRACE(shape->name);
    Make(*shape, shape->maximum / 2);
    const QRect thumb = bar_->Thumb();
    for (const QPoint at : {thumb.center(), thumb.topLeft(), thumb.bottomRight()}) {
      Click(at);
      EXPECT_EQ(bar_->value(), shape->maximum / 2) << at.x() << "," << at.y();
    }
  }
}

TEST_F(TrackBarTest, EndsStopIt) {
  Make(kGain, 20);
  QSignalSpy changes(&*bar_, &QSlider::valueChanged);
  Click(At(Length() - 1, 16));  // below the thumb at the bottom end
  EXPECT_EQ(bar_->value(), 20);
  bar_->setValue(0);
  changes.clear();
  Click(At(0, 16));  // above the thumb at the top end
  EXPECT_EQ(bar_->value(), 0);
  EXPECT_EQ(changes.size(), 0);
}

// Held, the press pages on until the thumb has come to it, not to the end of
// the bar; a quick click pages once and no more.
TEST_F(TrackBarTest, HoldingRepeatsUntilTheThumbReachesThePress) {
  Make(kGain, 0);
  const QPoint middle = At(Length() / 2, 16);
  QTest::mouseClick(&*bar_, Qt::LeftButton, Qt::NoModifier, middle);
  RunEventsFor(800ms);
  EXPECT_EQ(bar_->value(), 1);

  bar_->setValue(0);
  QTest::mousePress(&*bar_, Qt::LeftButton, Qt::NoModifier, middle);
  ASSERT_TRUE(RunEventsUntil([&] { return bar_->Thumb().contains(middle); }, 10s))
      << "stopped at " << bar_->value();
  const int reached = bar_->value();
  RunEventsFor(300ms);
  EXPECT_EQ(bar_->value(), reached);
  EXPECT_GT(reached, 5);
  EXPECT_LT(reached, 15);
  QTest::mouseRelease(&*bar_, Qt::LeftButton, Qt::NoModifier, middle);
  EXPECT_EQ(bar_->value(), reached);
}

TEST_F(TrackBarTest, DraggingTheThumbStillMovesIt) {
  Make(kGain, 0);
  const QPoint grip = bar_->Thumb().center();
  QTest::mousePress(&*bar_, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(&*bar_, At(Length() - 1, grip.x()));
  QTest::mouseRelease(&*bar_, Qt::LeftButton, Qt::NoModifier, At(Length() - 1, grip.x()));
  EXPECT_EQ(bar_->value(), 20);
}

// The keys step by the line size (the page keys by the page size), in the
// direction the thumb faces; the wheel moves exactly as on a plain slider.
TEST_F(TrackBarTest, KeysAndWheelAsBefore) {
  struct Key {
    Qt::Key key;
    int expected;
  };
  Make(kGain, 10);
  bar_->setFocus();
  const Key gainKeys[] = {{Qt::Key_Down, 12},   {Qt::Key_Up, 10},  {Qt::Key_PageDown, 11},
                          {Qt::Key_PageUp, 10}, {Qt::Key_End, 20}, {Qt::Key_Home, 0}};
  for (const Key& key : gainKeys) {
    QTest::keyClick(&*bar_, key.key);
    EXPECT_EQ(bar_->value(), key.expected) << key.key;
  }
  Make(kTimeBase, 3);
  bar_->setFocus();
  const Key timeBaseKeys[] = {{Qt::Key_Right, 4}, {Qt::Key_Left, 3}, {Qt::Key_Left, 2}};
  for (const Key& key : timeBaseKeys) {
    QTest::keyClick(&*bar_, key.key);
    EXPECT_EQ(bar_->value(), key.expected) << key.key;
  }

  for (const Shape* shape : {&kGain, &kTimeBase}) {
    SCOPED_TRACE(shape->name);
    Make(*shape, shape->maximum / 2);
    QSlider plain(shape->orientation);
    plain.setRange(0, shape->maximum);
    plain.setSingleStep(shape->lineStep);
    plain.setPageStep(shape->pageStep);
    plain.setInvertedAppearance(shape->inverted);
    plain.setInvertedControls(shape->inverted);
    plain.setValue(shape->maximum / 2);
    for (const int notch : {120, -120, -120}) {
      for (QSlider* slider : {static_cast<QSlider*>(&*bar_), &plain}) {
        const QPointF centre = QRectF(slider->rect()).center();
        QWheelEvent wheel(centre, slider->mapToGlobal(centre), QPoint(), QPoint(0, notch),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
      }
      EXPECT_EQ(bar_->value(), plain.value());
    }
    EXPECT_NE(bar_->value(), shape->maximum / 2);
  }
}

}  // namespace
