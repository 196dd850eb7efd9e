// A tone played into a real sound server shows on Tarvisk's screen: in the
// oscilloscope as its waveform (every column's row through the row formula,
// up to the tone's phase), in the spectrum as one peak at the tone's own bin,
// with the ruler in kilohertz. After Stop, Copy, Save and the sample save
// give the last block handled. The window runs offscreen on the PulseAudio
// service, recording from a private server.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/e2e/LiveFixture.h"
#include "tests/e2e/ScreenReading.h"
#include "tests/support/BlockWatch.h"

namespace {

using namespace std::chrono_literals;

constexpr int kToleranceRows = 2;  // the sampled tone against the ideal sine

using TraceEndToEndTest = LiveFixture;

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
  CaptureScreenUntil([&](const QImage& picture) {
    fit = FitSine(picture, kToneHz);
    return fit.worstRows <= kToleranceRows;
  });
  EXPECT_LE(fit.worstRows, kToleranceRows)
      << "column " << fit.worstColumn << " strays from the tone at phase " << fit.phase;
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(LinesAndDots, ScopeEndToEndTest, testing::Values(1, 0),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? "Lines" : "Dots";
                         });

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

  const int expectedRow = RowOf(static_cast<std::int16_t>(kToneAmplitude / 2), GainDivisor,
                                SpectrumScale(ScreenHeight));
  Peak peak;
  CaptureScreenUntil([&](const QImage& picture) {
    peak = HighestTracePoint(picture);
    return peak.columns == std::vector<int>{32} && std::abs(peak.row - expectedRow) <= 2;
  });
  ASSERT_FALSE(peak.columns.empty()) << "no trace on the screen";
  EXPECT_EQ(peak.columns, std::vector<int>{32});
  EXPECT_NEAR(peak.row, expectedRow, 2);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

// The service hands the window the newest block once a frame, not every
// block; whatever it hands over, the files and the clipboard after Stop hold
// the block the handler took last: its samples and its picture.
TEST_F(TraceEndToEndTest, CopySaveAndSampleSaveGiveTheLastBlockHandled) {
  ASSERT_TRUE(server.PlayTone(689.0625, 60));
  std::vector<std::int16_t> lastSamples;
  QImage lastPicture;
  bool shown = false;  // the block now handled is drawn
  const BlockWatch watch(
      MainForm,
      // The handler's own guard: its buffer, not the message's, which may
      // name one a reopen has since freed.
      [&](const TMessage&) {
        shown = Running == 1 && SampleData && WaveHeader &&
                WaveHeader->dwBytesRecorded >= static_cast<DWORD>(BlockBytes);
      },
      [&](const TMessage&) {
        if (!shown) return;
        lastSamples.assign(MainForm->Scope().Picture().begin(), MainForm->Scope().Picture().end());
        lastPicture = MainForm->Image1->Picture().copy();
      });
  const QImage screen = CaptureScreen();
  ASSERT_EQ(lastSamples.size(), 256u);
  const QImage want = lastPicture.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32), want) << "the screen after Stop";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  MainForm->SaveSamples();
  MainForm->SpeedButton5->click();  // Save
  MainForm->SpeedButton4->click();  // Copy
  std::ifstream wav("OscilloSamples.wav", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(wav), {}};
  const QImage saved(QStringLiteral("OscilloScreen.bmp"));
  QDir::setCurrent(previous);
  ASSERT_EQ(bytes.size(), 44 + 2 * lastSamples.size());
  std::vector<std::int16_t> samples(lastSamples.size());
  std::memcpy(samples.data(), bytes.data() + 44, bytes.size() - 44);
  EXPECT_EQ(samples, lastSamples) << "the sample save";
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), want) << "Save";
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), want)
      << "Copy";
}

}  // namespace
