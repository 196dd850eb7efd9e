// The screen's menu chooses the source on a real server with two sinks, each
// playing its own tone: the spectrum shows the chosen monitor's tone, while
// capturing and after a Start. A chosen source that has gone is replaced by
// the default with one line in the log and no box, and taken again once it
// is back.
#include <QSettings>
#include <QSlider>
#include <QtGlobal>
#include <algorithm>
#include <optional>

#include "tests/e2e/LiveFixture.h"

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

// Counts the service's log lines that say a chosen source is gone.
int goneLines = 0;
QtMessageHandler previousHandler = nullptr;
void CountGoneLines(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QStringLiteral("is gone"))) ++goneLines;
  if (previousHandler) previousHandler(type, context, text);
}

class SourceChoiceTest : public LiveFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    goneLines = 0;
    previousHandler = qInstallMessageHandler(CountGoneLines);
    LiveFixture::SetUp();
    if (HasFatalFailure()) return;
    second = server.AddSink(kSecondSink, "Second");
    ASSERT_TRUE(second);
    ASSERT_TRUE(server.PlayTone(kDefaultToneHz, 120));
    // Spectrum at a gain where each tone's bin stands alone at the top.
    MainForm->TrackBar1->setValue(2);
    MainForm->SpeedButton7->click();
  }
  void TearDown() override {
    LiveFixture::TearDown();
    qInstallMessageHandler(previousHandler);
  }

  std::optional<int> second;  // the second sink's module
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
  EXPECT_EQ(goneLines, 0);
}

TEST_F(SourceChoiceTest, VanishedChoiceFallsBackToTheDefault) {
  PressStartStop();
  ASSERT_TRUE(ChooseInScreenMenu(kSecondMonitor));
  ASSERT_TRUE(WaitForBlocks(5, 10s));

  // Unplugged while recording from it: the server takes the stream to the
  // default source and capture goes on.
  ASSERT_TRUE(server.Pactl({"unload-module", std::to_string(*second)}));
  EXPECT_TRUE(ShowsPeakAt(kDefaultToneColumn));

  // Opened afresh while it is gone: the default, one line, no box.
  PressStartStop();
  PressStartStop();
  EXPECT_TRUE(ShowsPeakAt(kDefaultToneColumn));
  EXPECT_EQ(goneLines, 1) << "one line for the one open";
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
  EXPECT_TRUE(ShowsPeakAt(kSecondToneColumn));
  EXPECT_EQ(goneLines, 1);
  EXPECT_EQ(Running, 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
