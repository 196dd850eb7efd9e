// The readouts window on the scripted service: the numbers of the blocks
// measured while it is open, for the mode in force, kept when capture
// stops, named for a screen reader, in the system's language; and the
// screen's tooltip.
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSettings>
#include <QSlider>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "app/readouts/ReadoutWindow.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowTest.h"

// Sizes in failure messages.
void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }

namespace {

class ReadoutsTest : public WindowTest {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    WindowTest::SetUp();
    MainForm->TrackBar2->setValue(1);  // 32000/s, and no reopen after the first block
  }
  void TearDown() override {
    WindowTest::TearDown();
    QLocale::setDefault(QLocale::c());
  }
  WaveInService* Service() override { return &sound; }

  // Blocks of a sine of `hertz` at 32000/s, `amplitude` at its crest.
  void Blocks(int count, double hertz, double amplitude) {
    if (Running == 0) PressStartStop();
    for (int block = 0; block < count; ++block) {
      std::vector<std::int16_t> samples(256);
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(block * 256 + static_cast<int>(i)) / 32000;
        // A crest beyond full scale clips, as a sound card does.
        samples[i] = static_cast<std::int16_t>(std::clamp(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * t)), -32768L, 32767L));
      }
      ASSERT_TRUE(sound.CompleteBuffer(samples));
      HandleMessages();
    }
  }
  ReadoutWindow* Open() {
    EXPECT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
    return MainForm->findChild<ReadoutWindow*>();
  }
  // The number a line starts with.
  static double Number(const QLabel* value) {
    return value->text()
        .section(QLatin1Char(' '), 0, 0)
        .replace(QStringLiteral("−"), "-")
        .toDouble();
  }
  // What a screen reader reads of the window: every visible label.
  static QStringList Read(const ReadoutWindow* window) {
    QStringList read;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
      if (label->isVisibleTo(window)) read << label->accessibleName();
    }
    return read;
  }

  ScriptedWaveIn sound;
};

TEST_F(ReadoutsTest, ShowTheNumbersOfTheBlocksMeasuredWhileOpen) {
  Blocks(4, 1000, 16384);
  ReadoutWindow* window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(MainForm->Meter().Result().blocks, 0)
      << "blocks before the window opened are not measured";
  // A buffer returned short, as a reset hands one back, holds stale memory.
  ASSERT_TRUE(sound.CompleteBuffer(std::vector<std::int16_t>(100, 32767)));
  HandleMessages();
  EXPECT_EQ(MainForm->Meter().Result().blocks, 0) << "a short buffer is not measured";
  EXPECT_EQ(window->Value(ReadoutWindow::kFrequency)->text(), QStringLiteral("—"));

  Blocks(12, 1000, 16384);
  window->Refresh();
  EXPECT_NEAR(Number(window->Value(ReadoutWindow::kFrequency)), 1000, 2);
  EXPECT_NEAR(Number(window->Value(ReadoutWindow::kPeriod)), 1.0, 0.002);
  EXPECT_NEAR(Number(window->Value(ReadoutWindow::kPeakToPeak)), 32768, 40);
  EXPECT_NEAR(Number(window->Value(ReadoutWindow::kRms)), 16384 / std::sqrt(2.0), 15);
  EXPECT_TRUE(window->Value(ReadoutWindow::kRms)->text().endsWith(QStringLiteral("(−6.0 dBFS)")))
      << window->Value(ReadoutWindow::kRms)->text();
  EXPECT_EQ(window->Value(ReadoutWindow::kMinimum)->text(), QStringLiteral("−16384"));
  EXPECT_EQ(window->Value(ReadoutWindow::kMaximum)->text(), QStringLiteral("16384"));
  EXPECT_FALSE(window->ClipMark()->isVisibleTo(window));
  const QStringList read = Read(window);
  EXPECT_TRUE(read.contains(QStringLiteral("Minimum: −16384"))) << read.join(" | ").toStdString();
  EXPECT_TRUE(read.contains(QStringLiteral("Frequency: ") +
                            window->Value(ReadoutWindow::kFrequency)->text()));
  EXPECT_FALSE(
      read.contains(QStringLiteral("Level: ") + window->Value(ReadoutWindow::kLevel)->text()))
      << "the spectrum's line is not shown in the oscilloscope";

  // Stopped: the last numbers stay.
  PressStartStop();
  const QString kept = window->Value(ReadoutWindow::kFrequency)->text();
  window->Refresh();
  EXPECT_EQ(window->Value(ReadoutWindow::kFrequency)->text(), kept);

  // The spectrum: the strongest component's frequency and level alone.
  MainForm->SpeedButton7->click();
  Blocks(12, 2000, 32767);
  window->Refresh();
  EXPECT_NEAR(Number(window->Value(ReadoutWindow::kFrequency)), 2000, 4);
  EXPECT_NEAR(Number(window->Value(ReadoutWindow::kLevel)), 0.0, 0.1);
  EXPECT_TRUE(window->Value(ReadoutWindow::kLevel)->isVisibleTo(window));
  EXPECT_FALSE(window->Value(ReadoutWindow::kRms)->isVisibleTo(window));

  // A clipped signal is marked in the oscilloscope.
  MainForm->SpeedButton7->click();
  Blocks(12, 2000, 40000);
  window->Refresh();
  EXPECT_TRUE(window->ClipMark()->isVisibleTo(window));
  EXPECT_EQ(window->Value(ReadoutWindow::kMaximum)->text(), QStringLiteral("32767"));

  window->close();
  Blocks(3, 1000, 16384);
  EXPECT_EQ(MainForm->Meter().Result().blocks, 0) << "nothing is measured while it is closed";
  EXPECT_EQ(Open(), window);
  EXPECT_EQ(window->Value(ReadoutWindow::kFrequency)->text(), QStringLiteral("—"))
      << "opened again, it shows nothing from before";
  EXPECT_TRUE(boxes.empty());
}

// The window is as large as what it shows: larger with the clip mark, back
// when the mark goes, larger again for the spectrum's lines with the
// distortion meter's.
TEST_F(ReadoutsTest, TheWindowFitsWhatItShows) {
  ReadoutWindow* window = Open();
  ASSERT_TRUE(window);
  const auto shown = [&](double hertz, double amplitude) {
    Blocks(12, hertz, amplitude);
    window->Refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(window->size(), window->sizeHint()) << "the lines spread out or cut off";
    return window->size();
  };
  const QSize plain = shown(1000, 16384);
  const QSize clipped = shown(1000, 40000);
  EXPECT_TRUE(window->ClipMark()->isVisibleTo(window));
  EXPECT_GT(clipped.height(), plain.height());
  EXPECT_EQ(shown(1000, 16384), plain) << "the clip mark gone";
  MainForm->SpeedButton7->click();
  EXPECT_GT(shown(1000, 16384).height(), plain.height()) << "the spectrum's lines";
  MainForm->SpeedButton7->click();
  EXPECT_EQ(shown(1000, 16384), plain);
}

TEST_F(ReadoutsTest, RussianOnARussianSystem) {
  QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
  ReadoutWindow* window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Измерения"));
  EXPECT_EQ(window->Heading()->text(), QStringLiteral("Сигнал"));
  EXPECT_TRUE(Read(window).contains(QStringLiteral("Частота: —")));
  MainForm->SpeedButton7->click();
  window->Refresh();
  EXPECT_EQ(window->DistortionHeading()->text(), QStringLiteral("Искажения и шум"));
  EXPECT_TRUE(Read(window).contains(QStringLiteral("Основной тон: —")));
  EXPECT_TRUE(Read(window).contains(QStringLiteral("THD+N: —")));
}

TEST_F(ReadoutsTest, TooltipReadsThePointUnderThePointer) {
  struct Case {
    const char* mode;  // "scope", "spectrum", "decibels"
    int gainPosition;
    QPoint at;
    const char* text;
  };
  const Case cases[] = {
      {"scope", 0, {128, 88}, "Time 4.00 ms\nValue 0 (−∞ dBFS)"},
      {"scope", 1, {32, 1}, "Time 1.00 ms\nValue 19661 (−4.4 dBFS)"},
      {"scope", 20, {0, 175}, "Time 0.00 ms\nValue −10 (−70.3 dBFS)"},
      {"spectrum", 2, {32, 100}, "Frequency 1000.0 Hz\nMagnitude 3982 (−12.3 dBFS)"},
      {"spectrum", 2, {254, 170}, "Frequency 7937.5 Hz\nMagnitude 0 (−∞ dBFS)"},
      {"decibels", 0, {64, 50}, "Frequency 2000.0 Hz\nLevel −6.0 dBFS"},
      {"decibels", 20, {64, 167}, "Frequency 2000.0 Hz\nLevel −120.0 dBFS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string mode = c.mode;
    SpectrumMode = mode == "scope" ? 0 : 1;
    DecibelMode = mode == "decibels" ? 1 : 0;
    MainForm->TrackBar1->setValue(c.gainPosition);
    QHelpEvent hover(QEvent::ToolTip, c.at, MainForm->Image1->mapToGlobal(c.at));
    QCoreApplication::sendEvent(MainForm->Image1, &hover);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.text));
  }

  // Once up, it follows the pointer.
  SpectrumMode = 0;
  MainForm->TrackBar1->setValue(0);
  const QPoint at(128, 88);
  QHelpEvent hover(QEvent::ToolTip, at, MainForm->Image1->mapToGlobal(at));
  QCoreApplication::sendEvent(MainForm->Image1, &hover);
  const QPoint next(64, 88);
  QMouseEvent move(QEvent::MouseMove, next, MainForm->Image1->mapToGlobal(next), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(MainForm->Image1, &move);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Time 2.00 ms\nValue 0 (−∞ dBFS)"));
}

// On each of the analyser's axes the tooltip reads the frequency where the
// column's span begins, at 32000/s.
TEST_F(ReadoutsTest, TooltipReadsTheFrequencyOfTheAxis) {
  SpectrumMode = 1;
  DecibelMode = 1;
  struct Case {
    std::uint8_t axis;
    int column;
    const char* text;
  };
  const Case cases[] = {
      {0, 32, "Frequency 1000.0 Hz\nLevel −6.0 dBFS"},
      {1, 32, "Frequency 2000.0 Hz\nLevel −6.0 dBFS"},
      {2, 0, "Frequency 20.00 Hz\nLevel −6.0 dBFS"},
      {2, 128, "Frequency 565.7 Hz\nLevel −6.0 dBFS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MainForm->ChooseAnalysis({1, 2, c.axis, 0});
    const QPoint at(c.column, 50);
    QHelpEvent hover(QEvent::ToolTip, at, MainForm->Image1->mapToGlobal(at));
    QCoreApplication::sendEvent(MainForm->Image1, &hover);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.text));
  }
}

}  // namespace
