// The window at a display scale of 200 %: the screen stays 256 x 177 picture
// pixels shown as exact 2 x 2 blocks (no smoothing), and every caption's ink
// fits its control. Run with QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "platform/widgets/Application.h"
#include "tests/support/WindowTest.h"

namespace {

constexpr int kScale = 2;

class HiDpiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(MainForm->devicePixelRatio(), kScale) << "QT_SCALE_FACTOR=2 not in effect";
  }
};

// Width and height, in device pixels, of the ink of a text drawn unclipped.
QSize InkSize(const QFont& font, const QString& text) {
  QImage image(QSize(600, 120) * kScale, QImage::Format_RGB32);
  image.setDevicePixelRatio(kScale);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 60), text);
  }
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

TEST_F(HiDpiTest, ScreenIsShownAsWholePixelBlocks) {
  // Lines at every slope give edges that smoothing would blur.
  TCanvas& canvas = MainForm->Image1->Canvas();
  canvas.Pen.Color = 0xFFFFFF;
  canvas.MoveTo(1, 1);
  canvas.LineTo(254, 175);
  canvas.LineTo(128, 2);
  canvas.LineTo(3, 170);
  canvas.LineTo(250, 90);
  const QImage picture = MainForm->Image1->Picture().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), QSize(256, 177));

  const QImage shown = MainForm->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), picture.size() * kScale);
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x)
      differing += shown.pixel(x, y) != picture.pixel(x / kScale, y / kScale);
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(HiDpiTest, CaptionsFitTheirControls) {
  int checked = 0;
  for (QWidget* widget : MainForm->findChildren<QWidget*>()) {
    QString text;
    QSize room;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      room = label->contentsRect().size();
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      // The title starts where the style puts it and may run to the frame's end.
      QStyleOptionGroupBox option;
      option.initFrom(box);
      option.text = box->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      const QRect title =
          box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
      text = box->title();
      room = QSize(box->width() - title.left(), title.height());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
      room = button->size();
    }
    if (text.trimmed().isEmpty()) continue;
    ++checked;
    const QSize ink = InkSize(widget->font(), text);
    EXPECT_LE(ink.width(), room.width() * kScale)
        << widget->objectName().toStdString() << ": " << text.toStdString();
    EXPECT_LE(ink.height(), room.height() * kScale)
        << widget->objectName().toStdString() << ": " << text.toStdString();
  }
  // The eleven labels, the note "Ожидание", the two group titles and the
  // power button.
  EXPECT_EQ(checked, 15);
}

}  // namespace
