// The main window as the user first sees it: the control table, the state
// the window's creation leaves, the first clear of the screen and the scale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "platform/widgets/Application.h"
#include "tests/support/PanelAreas.h"
#include "tests/support/WindowTest.h"

namespace {

using MainWindowTest = WindowTest;

// Checks the freshly built main window against fixed tables and values: where each control sits,
// the hints, the track bars' ranges, the start-up globals and the first picture. ControlRow is one
// line of the table that ControlTable walks, and CaptionOf bridges the different caption calls of
// labels, groups and buttons. Two tests act on the window instead of only reading it: one moves
// the time base, the other posts messages and has them delivered at once. No test here starts the
// device, so what they see is the idle window.
struct ControlRow {
  const char* name;
  const char* parent;
  int left, top, width, height;
  const char* caption;  // text, title or hint; null when the control has none
};

// Captions of the value labels are those the window's creation sets.
const ControlRow kControls[] = {
    {"Bevel1", "TMainForm", 4, 0, 274, 217, nullptr},
    {"SpeedButton2", "TMainForm", 300, 8, 41, 13, "Сеть"},
    {"Image2", "TMainForm", 12, 184, 257, 17, nullptr},
    {"Image1", "TMainForm", 12, 4, 256, 177, nullptr},
    {"Label1", "TMainForm", 9, 192, 6, 13, "0"},
    {"Label2", "TMainForm", 35, 192, 35, 13, "1.2"},
    {"Label7", "TMainForm", 86, 192, 35, 13, "2.3"},
    {"Label9", "TMainForm", 138, 192, 35, 13, "3.5"},
    {"Label10", "TMainForm", 189, 192, 35, 13, "4.6"},
    {"Label11", "TMainForm", 240, 192, 35, 13, "5.8"},
    {"Label12", "TMainForm", 96, 203, 89, 13, "время, мс"},
    {"GroupBox2", "TMainForm", 280, 204, 73, 49, " Развертка "},
    {"Label5", "GroupBox2", 10, 32, 13, 15, "1:1"},
    {"Label6", "GroupBox2", 56, 32, 13, 15, "8:1"},
    {"TrackBar2", "GroupBox2", 4, 16, 65, 17, nullptr},
    {"Panel1", "TMainForm", 4, 220, 274, 33, nullptr},
    {"SpeedButton6", "Panel1", 244, 4, 25, 25, nullptr},
    {"SpeedButton4", "Panel1", 160, 4, 25, 25, nullptr},
    {"SpeedButton5", "Panel1", 132, 4, 25, 25, nullptr},
    {"SpeedButton3", "Panel1", 32, 4, 25, 25, nullptr},
    {"SpeedButton1", "Panel1", 4, 4, 25, 25, nullptr},
    {"SpeedButton7", "Panel1", 60, 4, 25, 25, nullptr},
    {"GroupBox1", "TMainForm", 280, 28, 73, 173, " Усиление Y "},
    {"Label3", "GroupBox1", 10, 19, 18, 15, "Мин"},
    {"Label4", "GroupBox1", 13, 144, 22, 15, "Макс"},
    {"TrackBar1", "GroupBox1", 36, 12, 33, 153, nullptr},
};

// Tries the types in turn, as Qt has no common caption call for them. Any other widget, such as a
// track bar, gives an empty string, which also makes ControlTable skip the width check.
QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  return {};
}

TEST_F(MainWindowTest, ControlTable) {
  EXPECT_EQ(MainForm->windowTitle(), "Tarvisk");
  EXPECT_EQ(MainForm->size(), QSize(356, 254));
  EXPECT_EQ(MainForm->minimumSize(), MainForm->maximumSize());
  const Qt::WindowFlags flags = MainForm->windowFlags();
  EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));

  const auto widgets = MainForm->findChildren<QWidget*>();
  // Counts the rows walked, so dropping or adding a row in kControls without changing the total of
  // 26 fails.
  int named = 0;
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    auto* widget = MainForm->findChild<QWidget*>(row.name);
    ASSERT_NE(widget, nullptr);
    ++named;
    EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
    // geometry() counts from the parent's corner: Label5 at 10, 32 in GroupBox2 at 280, 204 sits
    // at 290, 236 of the window.
    EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
    if (row.caption) {
      EXPECT_EQ(CaptionOf(widget), QString::fromUtf8(row.caption));
    }
    // Every caption fits its control in the font it is drawn with.
    const QString caption = CaptionOf(widget);
    // Unlike the comparison above, this also measures a caption that the widget has although its
    // row says null.
    if (!caption.isEmpty() && !qobject_cast<QGroupBox*>(widget)) {
      EXPECT_LE(QFontMetrics(widget->font()).horizontalAdvance(caption), row.width)
          << caption.toStdString();
    }
  }
  EXPECT_EQ(named, 26);
}

TEST_F(MainWindowTest, HintsOnEverySpeedButtonButAbout) {
  const std::pair<const char*, const char*> hints[] = {
      {"SpeedButton1", " Старт/Стоп "},  {"SpeedButton2", " Выключить"},
      {"SpeedButton3", "Линии/Точки"},   {"SpeedButton4", "Копировать"},
      {"SpeedButton5", "Запись в файл"}, {"SpeedButton6", ""},
      {"SpeedButton7", "Режим"}};
  for (const auto& [name, hint] : hints) {
    // The comparison is exact, so the blanks around " Старт/Стоп " belong to the expected hint.
    EXPECT_EQ(MainForm->findChild<QWidget*>(name)->toolTip(), QString::fromUtf8(hint)) << name;
  }
}

TEST_F(MainWindowTest, TrackBars) {
  EXPECT_EQ(MainForm->TrackBar1->orientation(), Qt::Vertical);
  EXPECT_EQ(MainForm->TrackBar1->minimum(), 0);
  EXPECT_EQ(MainForm->TrackBar1->maximum(), GainSteps);
  EXPECT_EQ(MainForm->TrackBar1->value(), 0);
  EXPECT_EQ(MainForm->TrackBar1->singleStep(), 2);
  EXPECT_EQ(MainForm->TrackBar1->pageStep(), 1);
  EXPECT_EQ(MainForm->TrackBar2->orientation(), Qt::Horizontal);
  EXPECT_EQ(MainForm->TrackBar2->maximum(), 6);
  EXPECT_EQ(MainForm->TrackBar2->pageStep(), 6);
  EXPECT_EQ(MainForm->TrackBar2->value(), 0);
  // Tab order: the gain track bar, then the time base, and round again; the
  // speed buttons never take focus.
  auto nextTabStop = [](QWidget* from) {
    // Walks the focus chain to the next widget that takes Tab; stopping at the starting widget
    // keeps the loop finite when there is no other.
    QWidget* next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
  };
  EXPECT_EQ(nextTabStop(MainForm->TrackBar1), MainForm->TrackBar2);
  EXPECT_EQ(nextTabStop(MainForm->TrackBar2), MainForm->TrackBar1);
}

// The areas that the tests under an X server press in and read back are
// where the window has them.
TEST_F(MainWindowTest, PanelAreasTableMatchesTheWindow) {
  // The track bars sit inside group boxes, so their own position has to be carried over: TrackBar1
  // at 36, 12 in GroupBox1 at 280, 28 becomes 316, 40.
  auto inWindow = [](const QWidget* widget) {
    return QRect(widget->mapTo(MainForm, QPoint(0, 0)), widget->size());
  };
  EXPECT_EQ(PanelArea("gain"), inWindow(MainForm->TrackBar1));
  EXPECT_EQ(PanelArea("timebase"), inWindow(MainForm->TrackBar2));
  QRect captions;
  for (const QLabel* label : {MainForm->Label2, MainForm->Label7, MainForm->Label9,
                              MainForm->Label10, MainForm->Label11}) {
    // The empty rectangle takes on the first label's area and grows from there: from Label2 at x =
    // 35 to the end of Label11 at 275, so 240 wide and 13 high.
    captions |= inWindow(label);
  }
  EXPECT_EQ(PanelArea("captions"), captions);
}

TEST_F(MainWindowTest, StartUpState) {
  EXPECT_EQ(GainDivisor, 40000u);
  // Requested and applied time base start out unequal, 0 against 1; a change that makes them agree
  // at start-up fails here.
  EXPECT_EQ(RequestedTimeBase, 0);
  EXPECT_EQ(AppliedTimeBase, 1);
  EXPECT_EQ(ScreenWidth, 256);
  EXPECT_EQ(ScreenHeight, 177);
  EXPECT_EQ(NotifyWindow, static_cast<QObject*>(MainForm));
  EXPECT_EQ(Running, 0);
  EXPECT_EQ(LinesMode, 1);
  EXPECT_EQ(SpectrumMode, 0);
}

TEST_F(MainWindowTest, FirstClearLeavesAWhiteFrameAroundGreen) {
  const QImage& screen = MainForm->Image1->Picture();
  // Must hold before the loop, whose bounds are fixed at 256 by 177.
  ASSERT_EQ(screen.size(), QSize(256, 177));
  const QRgb white = qRgb(255, 255, 255);
  const QRgb green = qRgb(0, 128, 0);
  for (int y = 0; y < 177; ++y) {
    for (int x = 0; x < 256; ++x) {
      const bool frame = x == 0 || x == 255 || y == 0 || y == 176;
      // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 256 * 177 = 45312
      // of them.
      ASSERT_EQ(screen.pixel(x, y), frame ? white : green) << x << "," << y;
    }
  }
}

TEST_F(MainWindowTest, TimeBaseMovesRelabelAtOnce) {
  MainForm->TrackBar2->setValue(6);
  EXPECT_EQ(RequestedTimeBase, 6);
  // The first caption is a fifth of the last: 42.7 / 5 = 8.54, shown as 8.5.
  EXPECT_EQ(MainForm->Label2->text(), "8.5");
  EXPECT_EQ(MainForm->Label11->text(), "42.7");
  MainForm->TrackBar2->setValue(0);
  EXPECT_EQ(RequestedTimeBase, 0);
  EXPECT_EQ(MainForm->Label11->text(), "5.8");
  EXPECT_EQ(MainForm->Label1->text(), "0");
}

TEST_F(MainWindowTest, OnlyTheBlockNotificationReachesTheBlockHandler) {
  // Not running: the handler drops the block at its guard, so nothing of
  // the notification reaches the default handling; any other message does.
  std::vector<std::uint32_t> seen;
  MainForm->SetDefaultDispatchObserver([&](const TMessage& m) { seen.push_back(m.Msg); });
  // Events posted to one window arrive in the order posted, so once 0x3C1 has been seen the block
  // message has been dealt with too.
  PostMessageTo(MainForm, TMessage{MM_WIM_DATA, 0, 0, 0});
  PostMessageTo(MainForm, TMessage{0x3C1, 0, 0, 0});
  QCoreApplication::sendPostedEvents(MainForm);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 0x3C1u);
}

}  // namespace
