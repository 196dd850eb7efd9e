// The distortion meter's rows of the readouts window, on the scripted
// service: tones of known harmonics and noise played through the device's
// history read within the goals, as a screen reader reads them; what has
// nothing to measure reads "—"; the rows go in the oscilloscope; and the
// window, grown by them, stays clear of the panel.
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <functional>
#include <random>

#include "app/InstrumentState.h"
#include "app/readouts/ReadoutWindow.h"
#include "tests/support/DistortionRows.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowTest.h"

namespace {

constexpr std::size_t kBlock = 256;
// More than the meter's 16384 samples.
constexpr std::size_t kEnough = 80 * kBlock;

const QString kCaptions[] = {"Fundamental", "THD", "THD+N", "SINAD", "SNR", "H2", "H3", "H4", "H5"};

class DistortionReadoutsTest : public WindowTest {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    WindowTest::SetUp();
    ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
    window = MainForm->findChild<ReadoutWindow*>();
    ASSERT_TRUE(window);
  }
  WaveInService* Service() override { return &sound; }

  // Capture at time-base step `step` in spectrum mode, past the first
  // block's reopen, so the history holds only what the test plays.
  void Start(int step) {
    MainForm->TrackBar2->setValue(step);
    if (SpectrumMode != 1) MainForm->SpeedButton7->click();
    PressStartStop();
    ASSERT_TRUE(sound.CompleteBuffer(std::vector<std::int16_t>(kBlock)));
    HandleMessages();
    HandleMessages();
  }
  // The device returns `samples` block by block, and the window handles
  // each; then the readouts look.
  void Play(const std::vector<std::int16_t>& samples) {
    for (std::size_t at = 0; at + kBlock <= samples.size(); at += kBlock) {
      ASSERT_TRUE(sound.CompleteBuffer(std::span(samples).subspan(at, kBlock)));
      HandleMessages();
    }
    window->Refresh();
  }
  static std::vector<std::int16_t> Tone(const DistortedTone& tone, std::size_t count) {
    std::mt19937 random(7);
    return Render(tone, SampleRate, count, random);
  }
  // Every row of the meter reads "—".
  testing::AssertionResult ReadsNothing() const {
    for (const QString& caption : kCaptions) {
      if (ReadRow(*window, caption) != QStringLiteral("—")) {
        return testing::AssertionFailure()
               << caption.toStdString() << " reads "
               << ReadRow(*window, caption).value_or(QStringLiteral("(no row)")).toStdString();
      }
    }
    return testing::AssertionSuccess();
  }

  ScriptedWaveIn sound;
  ReadoutWindow* window = nullptr;
};

// Near each end of the goals' ranges (THD -20 and -80 dB, THD+N down to
// -80 dB), at three rates; at 8000/s H4 and H5 lie above F/2 and fold.
TEST_F(DistortionReadoutsTest, ATonesHarmonicsAndNoiseReadWithinTheGoals) {
  struct Case {
    int step;
    DistortedTone tone;
  };
  const Case cases[] = {
      {0, {.hz = 997.0, .levelDbfs = -6.0, .harmonicsDbc = {-50, -56, -62, -68}, .noiseRms = 1.5}},
      {1, {.hz = 441.3, .levelDbfs = -1.0, .harmonicsDbc = {-80, -84, -88, -90}}},
      {5, {.hz = 1234.5, .levelDbfs = -3.0, .harmonicsDbc = {-22, -30, -40, -45}, .noiseRms = 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tone.hz << " Hz at " << RateTable[c.step] << "/s");
    Start(c.step);
    Play(Tone(c.tone, kEnough));
    EXPECT_TRUE(ReadsTone(*window, c.tone, SampleRate));
    // Stopped, the last numbers stay; opened again, the window shows
    // nothing from before.
    PressStartStop();
    const std::optional<QString> thd = ReadRow(*window, QStringLiteral("THD"));
    window->Refresh();
    EXPECT_EQ(ReadRow(*window, QStringLiteral("THD")), thd);
    window->close();
    ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
    EXPECT_TRUE(ReadsNothing()) << "opened again";
  }
  EXPECT_TRUE(boxes.empty());
}

// Nothing to measure, or too little: every row "—", never a number of what
// is not there (nor NaN).
TEST_F(DistortionReadoutsTest, WhatHasNothingToMeasureReadsADash) {
  const DistortedTone tone{.hz = 1003.7, .levelDbfs = -6.0, .harmonicsDbc = {-60}};
  std::vector<std::int16_t> square(kEnough);
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 16) % 2 ? -32768 : 32767;
  struct Case {
    const char* what;
    std::function<void()> play;
  };
  const Case cases[] = {
      {"silence", [&] { Play(std::vector<std::int16_t>(kEnough)); }},
      {"DC", [&] { Play(std::vector<std::int16_t>(kEnough, 1000)); }},
      {"a full-scale square wave", [&] { Play(square); }},
      {"fewer samples than the meter's since the start", [&] { Play(Tone(tone, 40 * kBlock)); }},
      {"a new time base halfway through the meter's samples",
       [&] {
         Play(Tone(tone, kEnough));
         ASSERT_TRUE(ReadsTone(*window, tone, SampleRate)) << "before the switch";
         MainForm->TrackBar2->setValue(2);
         Play(Tone(tone, 40 * kBlock));
         ASSERT_EQ(SampleRate, RateTable[2]);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(1);
    c.play();
    EXPECT_TRUE(ReadsNothing());
    PressStartStop();
  }
  EXPECT_TRUE(boxes.empty());
}

// The oscilloscope shows none of the meter's rows and measures nothing;
// back in spectrum mode they come back. Grown by them over the panel, the
// window goes beside it again.
TEST_F(DistortionReadoutsTest, RowsOnlyInSpectrumModeAndClearOfThePanel) {
  const DistortedTone tone{.hz = 1003.7, .levelDbfs = -6.0, .harmonicsDbc = {-60}};
  Start(1);
  MainForm->SpeedButton7->click();
  Play(Tone(tone, kEnough));
  for (const QString& caption : kCaptions) EXPECT_FALSE(ReadRow(*window, caption)) << caption;
  EXPECT_FALSE(window->DistortionHeading()->isVisibleTo(window));

  // The panel at the screen's left edge, with room on its right; the
  // readouts above it, where the user put them.
  MainForm->move(0, MainForm->y());
  const QRect panel = MainForm->frameGeometry();
  window->move(panel.left(), panel.top() - window->frameGeometry().height() - 8);
  ASSERT_FALSE(window->frameGeometry().intersects(panel));
  MainForm->SpeedButton7->click();
  Play(Tone(tone, kEnough));
  EXPECT_TRUE(ReadsTone(*window, tone, SampleRate));
  EXPECT_TRUE(window->DistortionHeading()->isVisibleTo(window));
  EXPECT_FALSE(window->frameGeometry().intersects(panel)) << "grown over the panel";
}

}  // namespace
