// The distortion readouts on a real sound server: tones of known harmonics
// and noise, played at the capture's rate into the sink whose monitor is
// recorded (PipeWire's graph held at that rate, so nothing is resampled),
// read within the goals in the readouts window.
#include <QSettings>
#include <QSlider>
#include <iostream>
#include <random>

#include "app/readouts/ReadoutWindow.h"
#include "tests/e2e/LiveFixture.h"
#include "tests/support/DistortionRows.h"
#include "tests/support/EventLoop.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kRateHz = 44100;  // time-base step 0, the sink's rate
constexpr int kSeconds = 30;              // longer than any wait below

class DistortionEndToEndTest : public LiveFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    LiveFixture::SetUp();
  }
};

TEST_F(DistortionEndToEndTest, APlayedTonesHarmonicsAndNoiseReadWithinTheGoals) {
  // Every sample as played: no resampling anywhere.
  ASSERT_TRUE(server.ForceGraphRate(kRateHz));
  MainForm->TrackBar2->setValue(0);
  MainForm->SpeedButton7->click();
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
  const auto* window = MainForm->findChild<ReadoutWindow*>();
  ASSERT_TRUE(window);
  const DistortedTone tones[] = {
      {.hz = 1234.5, .levelDbfs = -3.0, .harmonicsDbc = {-40, -50, -60, -70}, .noiseRms = 3},
      {.hz = 997.3, .levelDbfs = -1.0, .harmonicsDbc = {-76, -80, -84, -88}},
  };
  for (const DistortedTone& tone : tones) {
    SCOPED_TRACE(testing::Message() << tone.hz << " Hz on " << server.Name());
    std::mt19937 random(11);
    ASSERT_TRUE(server.PlaySamplesInto("tarvisk_test", kRateHz,
                                       Render(tone, kRateHz, kSeconds * kRateHz, random)));
    PressStartStop();
    // The player starts, and the meter needs 16384 samples of the tone
    // alone; a loaded machine can starve the player, and a readout of what
    // was recorded then is not the tone's, so the first readout within the
    // goals is awaited.
    testing::AssertionResult reads = testing::AssertionFailure();
    EXPECT_TRUE(RunEventsUntil(
        [&] {
          reads = ReadsTone(*window, tone, kRateHz);
          return static_cast<bool>(reads);
        },
        20s))
        << "readouts within the goals; the last: " << reads.message();
    std::cout << "on " << server.Name() << ":";
    for (const char* caption : {"Fundamental", "THD", "THD+N", "SINAD", "SNR", "H2", "H3"}) {
      std::cout << " " << caption << " "
                << ReadRow(*window, QString::fromUtf8(caption))
                       .value_or(QStringLiteral("?"))
                       .toStdString()
                << ";";
    }
    const DistortionTruth truth = TruthOf(tone, kRateHz);
    std::cout << " truth THD " << truth.thdDb << " dB, THD+N " << truth.thdPlusNoiseDb
              << " dB, SINAD " << truth.sinadDb << " dB, SNR " << truth.snrDb << " dB\n";
    PressStartStop();
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
