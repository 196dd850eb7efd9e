// A tone played into a real sound server shows on Tarvisk's screen: in the
// oscilloscope as its waveform (every column's row through the row formula,
// up to the tone's phase), in the spectrum as one peak at the tone's own bin,
// with the ruler in kilohertz. The window runs offscreen on the PulseAudio
// service, recording from a private server.
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "display/Row.h"
#include "tests/e2e/LiveFixture.h"

namespace {

using namespace std::chrono_literals;

constexpr double kRateHz = 44100;
// The server's tone is half of full scale.
constexpr double kAmplitude = 16384;
// A pacat underrun on a loaded machine can spoil a block with a gap of
// silence, so a picture that does not match is taken again, a few times.
constexpr int kAttempts = 3;
constexpr int kToleranceRows = 2;  // the sampled tone against the ideal sine

class TraceEndToEndTest : public LiveFixture {
 protected:
  // Start, blocks drawn continuously, Stop: the screen as the last block
  // left it.
  QImage CaptureScreen() {
    PressStartStop();
    const bool drawing = WaitForBlocks(100, 20s);
    PressStartStop();
    RunEventsFor(50ms);  // a block in flight is dropped at the guard
    EXPECT_TRUE(drawing) << "blocks handled: " << blocksHandled;
    EXPECT_EQ(Running, 0);
    return MainForm->Image1->Picture().copy();
  }
};

// The screen's outline is drawn with the trace colour; only its inside
// holds the trace.
bool InsideFrame(const QImage& picture, int x, int y) {
  return x > 0 && y > 0 && x < picture.width() - 1 && y < picture.height() - 1;
}

// The trace rows inside the frame, column by column.
std::vector<std::vector<int>> TraceInside(const QImage& picture) {
  std::vector<std::vector<int>> columns(static_cast<std::size_t>(picture.width()));
  for (int x = 1; x < picture.width() - 1; ++x) {
    for (int y : TraceRows(picture, x)) {
      if (InsideFrame(picture, x, y)) columns[static_cast<std::size_t>(x)].push_back(y);
    }
  }
  return columns;
}

// Distance from `row` to the nearest of `rows` (a column's trace pixels).
int DistanceToTrace(const std::vector<int>& rows, int row) {
  int best = 1000;
  for (int y : rows) best = std::min(best, std::abs(y - row));
  return best;
}

struct SineFit {
  double phase = 0;
  int worstRows = 0;  // over the columns compared
  int worstColumn = 0;
};

// Finds the phase at which the sampled sine, through RowOf, lies closest to
// the trace, and how far the worst column is from it then. Lines end short
// of their end pixel, so the last column is left out in either style.
SineFit FitSine(const QImage& picture, double frequencyHz) {
  const float scale = OscilloscopeScale(ScreenHeight);
  const auto trace = TraceInside(picture);
  const int lastColumn = picture.width() - 2;
  auto rowAt = [&](int x, double phase) {
    const double value =
        kAmplitude * std::sin(2 * std::numbers::pi * frequencyHz * x / kRateHz + phase);
    return RowOf(static_cast<std::int16_t>(std::lround(value)), GainDivisor, scale);
  };
  constexpr int kPhaseSteps = 1440;
  SineFit best;
  long bestScore = -1;
  for (int step = 0; step < kPhaseSteps; ++step) {
    const double phase = 2 * std::numbers::pi * step / kPhaseSteps;
    long score = 0;
    for (int x = 1; x <= lastColumn; ++x) {
      const long distance =
          std::min(DistanceToTrace(trace[static_cast<std::size_t>(x)], rowAt(x, phase)), 20);
      score += distance * distance;
    }
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best.phase = phase;
    }
  }
  for (int x = 1; x <= lastColumn; ++x) {
    const int distance = DistanceToTrace(trace[static_cast<std::size_t>(x)], rowAt(x, best.phase));
    if (distance > best.worstRows) {
      best.worstRows = distance;
      best.worstColumn = x;
    }
  }
  return best;
}

class ScopeEndToEndTest : public TraceEndToEndTest, public testing::WithParamInterface<int> {};

TEST_P(ScopeEndToEndTest, ToneShowsAsItsWaveform) {
  // Four periods across the screen.
  constexpr double kToneHz = 689.0625;
  ASSERT_TRUE(server.PlayTone(kToneHz, 60));
  // Full scale at 20000: the half-scale tone spans most of the screen.
  MainForm->TrackBar1->setValue(1);
  ASSERT_EQ(GainDivisor, 20000u);
  if (GetParam() == 0) MainForm->SpeedButton3->click();
  ASSERT_EQ(LinesMode, GetParam());

  SineFit fit;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    fit = FitSine(CaptureScreen(), kToneHz);
    if (fit.worstRows <= kToleranceRows) break;
  }
  EXPECT_LE(fit.worstRows, kToleranceRows)
      << "column " << fit.worstColumn << " strays from the tone at phase " << fit.phase;
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(LinesAndDots, ScopeEndToEndTest, testing::Values(1, 0),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? "Lines" : "Dots";
                         });

// The topmost trace pixel inside the frame, scanning rows from the top.
struct Peak {
  int row = -1;
  std::vector<int> columns;
};

Peak HighestTracePoint(const QImage& picture) {
  Peak peak;
  for (int y = 1; y < picture.height() - 1 && peak.columns.empty(); ++y) {
    for (int x = 1; x < picture.width() - 1; ++x) {
      if (picture.pixel(x, y) == PixelFromColor(TraceColor)) {
        peak.row = y;
        peak.columns.push_back(x);
      }
    }
  }
  return peak;
}

TEST_F(TraceEndToEndTest, SpectrumPeakSitsAtTheTonesBin) {
  // 1024 * 1378.125 / 44100 = 32: eight whole periods in a block, exactly
  // bin 32, whose value is half the amplitude.
  ASSERT_TRUE(server.PlayTone(1378.125, 60));
  MainForm->TrackBar1->setValue(2);
  ASSERT_EQ(GainDivisor, 10000u);
  MainForm->SpeedButton7->click();
  ASSERT_EQ(SpectrumMode, 1);
  EXPECT_EQ(MainForm->Label12->text(), QStringLiteral("частота, кГц"));
  // The last tick is the screen's right edge, 256 columns of 44100 / 1024
  // hertz: eight times the tone at column 32, 11.025 kHz.
  EXPECT_EQ(MainForm->Label11->text(), QStringLiteral("11.0"));

  const int expectedRow =
      RowOf(static_cast<std::int16_t>(kAmplitude / 2), GainDivisor, SpectrumScale(ScreenHeight));
  Peak peak;
  auto matches = [&] {
    return peak.columns == std::vector<int>{32} && std::abs(peak.row - expectedRow) <= 2;
  };
  for (int attempt = 1; attempt <= kAttempts && !matches(); ++attempt) {
    peak = HighestTracePoint(CaptureScreen());
  }
  ASSERT_FALSE(peak.columns.empty()) << "no trace on the screen";
  EXPECT_EQ(peak.columns, std::vector<int>{32});
  EXPECT_NEAR(peak.row, expectedRow, 2);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
