// The instrument's functions on a real sound server: a triggered tone holds
// still picture after picture while a free-running one wanders, silence
// runs free, the trigger works at every rate; the readouts read a tone's
// frequency; the decibel scale puts a tone's level on its row; peak hold
// keeps a tone that has moved on until R.
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <numbers>

#include "app/readouts/ReadoutWindow.h"
#include "display/PeakDots.h"
#include "tests/e2e/LiveFixture.h"
#include "tests/support/BlockWatch.h"
#include "tests/support/ToneFit.h"

namespace {

using namespace std::chrono_literals;

const QString kTrigger = QStringLiteral("Синхронизация");
const QString kDecibels = QStringLiteral("Спектр в дБ");
const QString kPeakHold = QStringLiteral("Удержание пиков");
constexpr int kPictures = 20;

class InstrumentEndToEndTest : public LiveFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    LiveFixture::SetUp();
  }

  // Where the pictures of a tone of `hertz` start in its cycle, in columns
  // after its upward crossing of the zero line (-0.5 up to half a period),
  // for up to kPictures pictures of blocks that hold the tone throughout.
  std::vector<double> StartingPhases(double hertz) {
    const double columnsPerPeriod = kToneRateHz / hertz;
    // Judged on the whole block the trigger searched, not only what is
    // shown: after a gap (PipeWire's first silence, a player a loaded
    // machine starved) the tone comes back at any phase, and going from the
    // gap's zeros up into it is a rising crossing too.
    const std::array tone{hertz};
    bool wholeTone = false;  // the newest block held the tone throughout
    const BlockWatch watch(
        MainForm,
        [&](const TMessage& message) {
          // A notice a reset posted before the reopen freed its buffer
          // names memory that is gone: only the window's own header is read.
          const auto* header = reinterpret_cast<const WAVEHDR*>(message.LParam);
          if (header != WaveHeader) {
            wholeTone = false;
            return;
          }
          const std::span recorded(reinterpret_cast<const std::int16_t*>(header->lpData),
                                   header->dwBytesRecorded / 2);
          wholeTone = ToneIn(recorded, SampleRate, tone) == 0;
        },
        nullptr);
    std::vector<double> phases;
    PressStartStop();
    for (int block = 0; block < 10 * kPictures && phases.size() < kPictures; ++block) {
      if (!WaitForBlocks(1, kPatience)) break;
      if (!wholeTone) continue;
      const SineFit fit = FitSine(MainForm->Image1->Picture(), hertz);
      if (fit.worstRows > 2) continue;
      double columns = fit.phase / (2 * std::numbers::pi) * columnsPerPeriod;
      if (columns > columnsPerPeriod - 0.5) columns -= columnsPerPeriod;
      phases.push_back(columns);
    }
    PressStartStop();
    RunEventsFor(50ms);
    return phases;
  }

  // The row of the highest pixel of `column` inside the frame drawn in
  // `color`, or -1.
  static int TopRow(const QImage& picture, int column, std::uint32_t color) {
    for (int y = 1; y < picture.height() - 1; ++y) {
      if (picture.pixel(column, y) == PixelFromColor(color)) return y;
    }
    return -1;
  }
};

class TriggerEndToEndTest : public InstrumentEndToEndTest,
                            public testing::WithParamInterface<double> {};

TEST_P(TriggerEndToEndTest, TriggeredPicturesStartAtTheRisingCrossingFreeOnesWander) {
  const double hertz = GetParam();
  ASSERT_TRUE(server.PlayTone(hertz, 120));
  MainForm->TrackBar1->setValue(1);
  for (const bool triggered : {true, false}) {
    SCOPED_TRACE(triggered ? "triggered" : "free-running");
    if (triggered) {
      ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
    }
    ASSERT_EQ(RequestedTrigger, triggered ? 1 : 0);
    const std::vector<double> phases = StartingPhases(hertz);
    ASSERT_EQ(phases.size(), static_cast<std::size_t>(kPictures));
    const auto [first, last] = std::ranges::minmax(phases);
    // The fit's phase steps are a few hundredths of a column.
    if (triggered) {
      EXPECT_GE(first, -0.1) << "no picture starts before the crossing";
      EXPECT_LE(last, 1.1) << "every picture starts within a column after it";
      EXPECT_LE(last - first, 1.1) << "pictures differ in phase by at most a column";
    } else if (hertz == 1000.0) {
      // A period that divides the block may stand still by itself: PipeWire
      // delivers whole quanta of 512 samples, eight periods of the other tone.
      EXPECT_GT(last - first, 4) << "a free trace starts anywhere in the cycle";
    }
    RecordProperty(triggered ? "triggered_phase_spread" : "free_phase_spread",
                   std::to_string(last - first));
    if (triggered) {
      ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
    }
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

// 64 samples a period, a whole number in a block; and 44.1.
INSTANTIATE_TEST_SUITE_P(Tones, TriggerEndToEndTest, testing::Values(689.0625, 1000.0),
                         [](const testing::TestParamInfo<double>& info) {
                           return info.param == 1000.0 ? "Hz1000" : "Hz689";
                         });

TEST_F(InstrumentEndToEndTest, SilenceRunsFreeAndEveryRateTriggers) {
  ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
  MainForm->TrackBar1->setValue(1);
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "the screen goes on without a trigger";
  const auto trace = TraceInside(MainForm->Image1->Picture());
  for (int x = 1; x < 254; ++x) {
    EXPECT_EQ(trace[static_cast<std::size_t>(x)], std::vector<int>{88}) << "column " << x;
  }
  EXPECT_EQ(BlockSamples - SampleData, 256) << "the newest samples";
  PressStartStop();

  ASSERT_TRUE(server.PlayTone(1000, 120));
  for (int step = 0; step < 7; ++step) {
    SCOPED_TRACE(RateTable[static_cast<std::size_t>(step)]);
    MainForm->TrackBar2->setValue(step);
    PressStartStop();
    // The tone is half scale: it arms the trigger, 1000 below the zero line,
    // in every cycle. Some blocks at the start are silence.
    // Until a block at the new rate is drawn, BlockSamples may still point
    // into a buffer the open released.
    const auto shownFrom = [] {
      return static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(BlockSamples) -
                                         reinterpret_cast<std::uintptr_t>(SampleData)) /
             2;
    };
    const bool triggered = RunEventsUntil(
        [&] {
          return SampleRate == RateTable[static_cast<std::size_t>(step)] && shownFrom() > 0 &&
                 shownFrom() < 256 && BlockSamples[0] > 0 && BlockSamples[-1] <= 0;
        },
        kPatience);
    EXPECT_TRUE(triggered) << "a picture starting at a rising crossing";
    EXPECT_EQ(WaveHeader->dwBufferLength, 1024u);
    PressStartStop();
    RunEventsFor(50ms);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

// The readouts at every rate: a tone's frequency to 0.2 % or 1 Hz, from
// 100 Hz to a quarter of the rate. Consecutive tones differ, so the last
// tone's numbers, which the window keeps, never pass for the next's.
TEST_F(InstrumentEndToEndTest, ReadoutsReadTheTonesFrequencyAtEveryRate) {
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
  auto* window = MainForm->findChild<ReadoutWindow*>();
  ASSERT_TRUE(window);
  const QLabel* frequency = window->Value(ReadoutWindow::kFrequency);
  struct Case {
    int step;
    double hertz;
  };
  const Case cases[] = {{0, 100},  {0, 1000}, {0, 11000}, {1, 1234}, {2, 5000}, {3, 3000},
                        {4, 2500}, {5, 1900}, {6, 100},   {6, 1000}, {6, 1490}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hertz << " Hz at " << RateTable[c.step]);
    ASSERT_TRUE(server.PlayTone(c.hertz, 120));
    MainForm->TrackBar2->setValue(c.step);
    const double tolerance = std::max(1.0, c.hertz * 0.002);
    const auto reads = [&] {
      const double read = frequency->text().section(QLatin1Char(' '), 0, 0).toDouble();
      return std::abs(read - c.hertz) <= tolerance;
    };
    PressStartStop();
    const auto start = std::chrono::steady_clock::now();
    // A new tone and a reopen at once take PulseAudio about two seconds.
    EXPECT_TRUE(RunEventsUntil(reads, 20s)) << "reads " << frequency->text().toStdString();
    const std::chrono::duration<double> first = std::chrono::steady_clock::now() - start;
    // Two more readouts: it stays there. A loaded machine can starve the
    // tone's player (or PipeWire's graph) for a while, and a readout of what
    // was recorded then is not the tone's; so what is awaited is a stretch
    // of two readouts' time that reads the tone throughout.
    QElapsedTimer steady;
    steady.start();
    EXPECT_TRUE(RunEventsUntil(
        [&] {
          if (!reads()) steady.restart();
          return steady.elapsed() >= 600;
        },
        kPatience))
        << "two readouts in a row of the tone; reads " << frequency->text().toStdString();
    // The half-scale sine's levels are good to 0.1 dB: -6.02 dBFS RMS,
    // 32768 peak-to-peak.
    // A period the server drops inside a block disturbs that quarter
    // second's RMS; the next ones read it again. Shown to 0.1 dB.
    const QLabel* rmsLabel = window->Value(ReadoutWindow::kRms);
    const auto rmsDbfs = [&] {
      return rmsLabel->text().section('(', 1).section(' ', 0, 0).replace("−", "-").toDouble();
    };
    EXPECT_TRUE(RunEventsUntil([&] { return std::abs(rmsDbfs() + 6.02) <= 0.15; }, kPatience))
        << "an RMS of -6.02 dBFS; reads " << rmsLabel->text().toStdString();
    const QString rms = rmsLabel->text();
    const double peakToPeak = window->Value(ReadoutWindow::kPeakToPeak)->text().toDouble();
    EXPECT_NEAR(20 * std::log10(peakToPeak / 32768), 0, 0.1) << peakToPeak;
    std::cout << "readout " << c.hertz << " Hz at " << RateTable[c.step]
              << "/s: " << frequency->text().toStdString() << ", RMS " << rms.toStdString()
              << ", peak-to-peak " << peakToPeak << "; first within the goal after "
              << first.count() << " s\n";
    PressStartStop();
    RunEventsFor(50ms);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

TEST_F(InstrumentEndToEndTest, DecibelScalePutsTheTonesLevelOnItsRow) {
  // Bin 32 at half scale: -6.02 dBFS.
  ASSERT_TRUE(server.PlayTone(1378.125, 120));
  MainForm->SpeedButton7->click();
  ASSERT_TRUE(ChooseInScreenMenu(kDecibels));
  // Depth 20 dB: 6.02 / 20 * 167 = 50.3; 120 dB: 8.4.
  for (const auto& [gain, row] : {std::pair{0, 50}, std::pair{20, 8}}) {
    SCOPED_TRACE(gain);
    MainForm->TrackBar1->setValue(gain);
    PressStartStop();
    Peak peak;
    EXPECT_TRUE(RunEventsUntil(
        [&] {
          peak = HighestTracePoint(MainForm->Image1->Picture());
          return peak.columns == std::vector{32} && peak.row == row;
        },
        kPatience))
        << "the highest point is in row " << peak.row;
    PressStartStop();
    RunEventsFor(50ms);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

TEST_F(InstrumentEndToEndTest, PeakHoldKeepsAToneThatMovedOnUntilReset) {
  MainForm->TrackBar1->setValue(2);  // half scale peaks at row 100
  MainForm->SpeedButton7->click();
  ASSERT_TRUE(ChooseInScreenMenu(kPeakHold));
  ASSERT_TRUE(server.PlayTone(689.0625, 120));  // column 16
  PressStartStop();
  ASSERT_TRUE(ShowsPeakAt(16)) << "the first tone";
  ASSERT_TRUE(server.PlayTone(1378.125, 120));  // column 32
  ASSERT_TRUE(ShowsPeakAt(32)) << "the second tone";
  const auto held = [&](int column) {
    const int row = TopRow(MainForm->Image1->Picture(), column, PeakHoldColor);
    return row >= 0 && row < 110;
  };
  EXPECT_TRUE(held(16)) << "the tone that moved on";
  EXPECT_TRUE(held(32)) << "the tone now";

  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Сбросить пики")));
  EXPECT_TRUE(RunEventsUntil([&] { return !held(16) && held(32); }, kPatience))
      << "R lets the old peak go and holds afresh";
  PressStartStop();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
