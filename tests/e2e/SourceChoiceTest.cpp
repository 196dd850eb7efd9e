// The screen's menu chooses the source on a real server with two sinks, each
// playing its own tone: the spectrum shows the chosen monitor's tone, while
// capturing and after a Start, and across many changes of source and time
// base no block is drawn that was not recorded. A chosen source that has
// gone is replaced by the default with one line in the log and no box, and
// taken again once it is back.
#include <QSettings>
#include <QSlider>
#include <algorithm>
#include <array>
#include <optional>

#include "tests/e2e/LiveFixture.h"
#include "tests/support/BlockWatch.h"
#include "tests/support/LogLines.h"
#include "tests/support/ToneFit.h"

namespace {

using namespace std::chrono_literals;

// Exactly bins 16 and 32 of the spectrum at 44100 samples/s.
constexpr double kDefaultToneHz = 689.0625;
constexpr double kSecondToneHz = 1378.125;
constexpr int kDefaultToneColumn = 16;
constexpr int kSecondToneColumn = 32;
const QString kDefault = QStringLiteral("По умолчанию");
const QString kSecondMonitor = QStringLiteral("Monitor of Second");
const std::string kSecondSink = "tarvisk_second";

class SourceChoiceTest : public LiveFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    LiveFixture::SetUp();
    if (HasFatalFailure()) return;
    second = server.AddSink(kSecondSink, "Second");
    ASSERT_TRUE(second);
    ASSERT_TRUE(server.PlayTone(kDefaultToneHz, 120));
    // Spectrum at a gain where each tone's bin stands alone at the top.
    MainForm->TrackBar1->setValue(2);
    MainForm->SpeedButton7->click();
  }
  std::optional<int> second;  // the second sink's module
  // The service's lines that say a chosen source is gone.
  LogLines goneLines{QStringLiteral("is gone")};
};

TEST_F(SourceChoiceTest, ScreenShowsTheChosenSourcesTone) {
  ASSERT_TRUE(server.PlayToneInto(kSecondSink, kSecondToneHz, 120));
  // The menu names both monitors; the default is checked.
  QMenu* menu = OpenSourceMenu();
  ASSERT_TRUE(menu);
  std::vector<QString> checked, entries;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    entries.push_back(action->text());
    if (action->isChecked()) checked.push_back(action->text());
  }
  CloseScreenMenu();
  EXPECT_EQ(entries.size(), 3u) << "the default, then the two sinks' monitors";
  EXPECT_EQ(entries.front(), kDefault);
  EXPECT_NE(std::ranges::find(entries, kSecondMonitor), entries.end());
  EXPECT_EQ(checked, std::vector{kDefault});

  PressStartStop();
  EXPECT_TRUE(ShowsPeakAt(kDefaultToneColumn)) << "the default source";
  ASSERT_TRUE(ChooseInScreenMenu(kSecondMonitor));
  EXPECT_TRUE(ShowsPeakAt(kSecondToneColumn)) << "switched while capturing";
  ASSERT_TRUE(ChooseInScreenMenu(kDefault));
  EXPECT_TRUE(ShowsPeakAt(kDefaultToneColumn)) << "back to the default";

  PressStartStop();
  ASSERT_TRUE(ChooseInScreenMenu(kSecondMonitor));
  PressStartStop();
  EXPECT_TRUE(ShowsPeakAt(kSecondToneColumn)) << "chosen while stopped, opened at Start";
  EXPECT_EQ(Running, 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(goneLines.Count(), 0);
}

TEST_F(SourceChoiceTest, VanishedChoiceFallsBackToTheDefault) {
  PressStartStop();
  ASSERT_TRUE(ChooseInScreenMenu(kSecondMonitor));
  ASSERT_TRUE(WaitForBlocks(5, kPatience)) << "blocks from the second source";

  // Unplugged while recording from it: the server takes the stream to the
  // default source and capture goes on.
  ASSERT_TRUE(server.RemoveSink(std::to_string(*second), kSecondSink)) << server.Error();
  EXPECT_TRUE(ShowsPeakAt(kDefaultToneColumn)) << "moved to the default source";

  // Opened afresh while it is gone: the default, one line, no box.
  PressStartStop();
  PressStartStop();
  EXPECT_TRUE(ShowsPeakAt(kDefaultToneColumn)) << "opened on the default source";
  EXPECT_EQ(goneLines.Count(), 1) << "one line for the one open";
  EXPECT_EQ(RequestedSource, kSecondSink + ".monitor") << "the choice is kept";
  QMenu* menu = OpenSourceMenu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->actions().front()->isChecked()) << "the default is what records";
  CloseScreenMenu();

  // Back again: the next Start takes it.
  ASSERT_TRUE(server.AddSink(kSecondSink, "Second"));
  ASSERT_TRUE(server.PlayToneInto(kSecondSink, kSecondToneHz, 120));
  PressStartStop();
  PressStartStop();
  EXPECT_TRUE(ShowsPeakAt(kSecondToneColumn)) << "opened on the source that came back";
  EXPECT_EQ(goneLines.Count(), 1);
  EXPECT_EQ(Running, 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

// Every block drawn while the source and the time base change again and
// again was recorded in full by the device drawn from: never a buffer
// handed back before anything was recorded into it, which holds fresh
// memory or an earlier block. Blocks holding a tone hold their own source's,
// and each round goes on until one has been drawn. (Not every recorded
// block holds a tone throughout: PipeWire starts each recording with
// silence, a resampler settles, a busy machine starves the tones' players
// now and then; so how many do is left to chance.)
TEST_F(SourceChoiceTest, EveryDrawnBlockWasRecordedFromTheChosenSource) {
  ASSERT_TRUE(server.PlayToneInto(kSecondSink, kSecondToneHz, 120));
  MainForm->SpeedButton7->click();  // the oscilloscope: the samples are drawn as they are
  constexpr std::array<double, 2> kTonesHz = {kDefaultToneHz, kSecondToneHz};
  constexpr auto kFill = static_cast<std::int16_t>(0xA5A5);  // fresh memory

  // What the handler is about to draw: the current buffer, as the device
  // opened from the applied source left it.
  struct Block {
    int sourceTone = 0;
    DWORD rateHz = 0;
    bool recorded = false;
    std::vector<std::int16_t> samples;
    QImage screen;
  } block;
  int drawn = 0;
  std::array<int, 2> toneBlocks{};
  std::vector<std::string> faults;
  BlockWatch watch(
      MainForm,
      [&](const TMessage&) {
        block.sourceTone = AppliedSource.empty() ? 0 : 1;
        block.rateHz = SampleRate;
        block.recorded = WaveHeader && (WaveHeader->dwFlags & WHDR_DONE) &&
                         WaveHeader->dwBytesRecorded == WaveHeader->dwBufferLength;
        block.samples.assign(SampleData, SampleData + (SampleData ? ScreenWidth : 0));
        block.screen = MainForm->Image1->Picture().copy();
      },
      [&](const TMessage&) {
        if (MainForm->Image1->Picture() == block.screen) return;
        ++drawn;
        const int tone = ToneIn(block.samples, block.rateHz, kTonesHz);
        if (tone >= 0) ++toneBlocks[static_cast<std::size_t>(tone)];
        const char* fault = !block.recorded ? "a buffer not recorded in full"
                            : std::ranges::find(block.samples, kFill) != block.samples.end()
                                ? "fresh memory"
                            : tone >= 0 && tone != block.sourceTone ? "the other source's tone"
                                                                    : nullptr;
        if (fault) faults.push_back(fault + (" at " + std::to_string(block.rateHz)));
      });

  PressStartStop();
  constexpr int kSteps[] = {0, 3, 6, 1};
  for (int round = 0; round < 16; ++round) {
    const std::size_t chosen = round % 2 == 0 ? 1 : 0;
    ASSERT_TRUE(ChooseInScreenMenu(chosen == 1 ? kSecondMonitor : kDefault));
    if (round % 3 == 2) MainForm->TrackBar2->setValue(kSteps[(round / 3) % 4]);
    const int toneBlocksBefore = toneBlocks[chosen];
    ASSERT_TRUE(WaitForBlocks(5, kPatience)) << "blocks in round " << round;
    ASSERT_TRUE(RunEventsUntil([&] { return toneBlocks[chosen] > toneBlocksBefore; }, kPatience))
        << "a block of the chosen source's tone drawn in round " << round;
  }
  PressStartStop();
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << drawn
                              << " blocks drawn; the first: " << faults.front() << " samples/s";
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
