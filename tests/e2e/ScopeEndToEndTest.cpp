// The time base and the trigger on a real sound server: a 100 Hz tone at
// 50 ms per screen with a falling trigger at 50 % stands with its falling
// crossing in the middle, and the samples saved are an unbroken stretch of
// the tone.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "tests/e2e/LiveFixture.h"

namespace {

using namespace std::chrono_literals;

class ScopeEndToEndTest : public LiveFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    LiveFixture::SetUp();
  }
};

// Every sample of a pure tone of angular step w is 2 cos(w) times the one
// before less the one before that: a gap, a repeat or a sample out of
// order breaks it. The largest miss, in sample units.
double WorstMiss(std::span<const std::int16_t> samples, double hertz, double rateHz) {
  const double twoCos = 2 * std::cos(2 * std::numbers::pi * hertz / rateHz);
  double worst = 0;
  for (std::size_t n = 1; n + 1 < samples.size(); ++n) {
    worst = std::max(worst, std::abs(samples[n + 1] + samples[n - 1] - twoCos * samples[n]));
  }
  return worst;
}

TEST_F(ScopeEndToEndTest, AFallingTriggerAtHalfTheScreenHoldsTheCrossingInTheMiddle) {
  ASSERT_TRUE(server.PlayTone(100, 60));
  // Normal mode: every picture is a sweep, even after the tone's player
  // falls silent for a while on a loaded machine, where auto runs free.
  for (const char* entry : {"Синхронизация", "50 мс", "Спадающий", "50 %", "Ждущий"}) {
    ASSERT_TRUE(ChooseInScreenMenu(QString::fromUtf8(entry))) << entry;
  }
  PressStartStop();
  // 2205 samples at 44100/s, the trigger point at 1102. A sweep with a gap
  // of the tone's player in it is passed over.
  const auto clean = [] {
    const std::span<const std::int16_t> shown = MainForm->Scope().Picture();
    return shown.size() == 2205 && WorstMiss(shown, 100, 44100) < 4;
  };
  const auto centred = [] {
    const std::span<const std::int16_t> shown = MainForm->Scope().Picture();
    return shown[1101] >= 0 && shown[1102] < 0;
  };
  ASSERT_TRUE(RunEventsUntil([&] { return clean() && centred(); }, 20s))
      << "awaited a whole sweep of the tone with its falling crossing in the middle";
  int sweeps = 0;
  for (int block = 0; block < 100; ++block) {
    ASSERT_TRUE(WaitForBlocks(1, 5s));
    if (!clean()) continue;
    ++sweeps;
    EXPECT_TRUE(centred()) << "block " << block;
  }
  EXPECT_GT(sweeps, 50);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  PressStartStop();
  RunEventsFor(50ms);
  const std::vector<std::int16_t> onScreen(MainForm->Scope().Picture().begin(),
                                           MainForm->Scope().Picture().end());
  MainForm->SaveSamples();
  std::ifstream file("OscilloSamples.wav", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  QDir::setCurrent(previous);
  ASSERT_EQ(bytes.size(), 44 + 2 * onScreen.size());
  std::vector<std::int16_t> saved(onScreen.size());
  std::memcpy(saved.data(), bytes.data() + 44, 2 * saved.size());
  EXPECT_EQ(saved, onScreen);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
