// The screen's menu of sound sources on the scripted service: its entries in
// their groups and order, and the checked choice, a choice taking effect at
// the next block while capturing (through the time base's reopen) and at the
// next Start while stopped, and the choice remembered for the next window.
#include <QSettings>
#include <QSlider>

#include "app/InstrumentState.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowTest.h"

namespace {

const QString kDefault = QStringLiteral("По умолчанию");
const QString kMonitor = QStringLiteral("Monitor of Built-in Audio");
const std::string kMonitorName = "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor";
const std::string kMicName = "alsa_input.pci-0000_00_1f.3.analog-stereo";

class SourceMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    // Every test starts from a program that never chose a source.
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    sound.SetSources({{kMicName, "Built-in Audio Analog Stereo"},
                      {kMonitorName, "Monitor of Built-in Audio"},
                      {"virtual_mic", ""}});
    WindowTest::SetUp();
  }
  WaveInService* Service() override { return &sound; }

  // The source submenu's entries, "*" before the checked ones, and "--" for each
  // separator when asked; the menu is closed again.
  std::vector<QString> Entries(bool separators = false) {
    QMenu* menu = OpenSourceMenu();
    if (!menu) return {};
    std::vector<QString> entries;
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        if (separators) entries.push_back(QStringLiteral("--"));
        continue;
      }
      EXPECT_TRUE(action->isCheckable()) << action->text();
      entries.push_back((action->isChecked() ? "*" : "") + action->text());
    }
    CloseScreenMenu();
    return entries;
  }

  int Opens() const {
    int opens = 0;
    for (const auto& call : sound.Calls()) opens += call.op == "Open";
    return opens;
  }
  // The device fills its buffer, and the window handles what is posted.
  void Block() {
    ASSERT_TRUE(sound.CompleteBuffer(std::vector<std::int16_t>(256)));
    HandleMessages();
  }

  ScriptedWaveIn sound;
};

TEST_F(SourceMenuTest, EntriesAreTheDefaultThenEachSourceWithTheChoiceChecked) {
  EXPECT_EQ(Entries(), (std::vector<QString>{"*" + kDefault, "Built-in Audio Analog Stereo",
                                             kMonitor, "virtual_mic"}))
      << "a source without a description shows its name";

  ASSERT_TRUE(ChooseInScreenMenu(kMonitor));
  EXPECT_EQ(RequestedSource, kMonitorName);
  EXPECT_EQ(sound.Chosen(), kMonitorName) << "the service opens it as device 0";
  EXPECT_EQ(Entries(), (std::vector<QString>{kDefault, "Built-in Audio Analog Stereo",
                                             "*" + kMonitor, "virtual_mic"}));

  // The chosen source has gone: capture takes the default, and so does the
  // check mark, while the choice is kept for its return.
  sound.SetSources({{kMicName, "Built-in Audio Analog Stereo"}});
  EXPECT_EQ(Entries(), (std::vector<QString>{"*" + kDefault, "Built-in Audio Analog Stereo"}));
  EXPECT_EQ(RequestedSource, kMonitorName);

  // No server: the default alone.
  sound.SetSources({});
  EXPECT_EQ(Entries(), std::vector<QString>{"*" + kDefault});
  ASSERT_TRUE(ChooseInScreenMenu(kDefault));
  EXPECT_EQ(RequestedSource, "");
  EXPECT_EQ(sound.Chosen(), "");
  EXPECT_TRUE(boxes.empty());
}

// However the server orders them: the inputs, then the monitors of outputs,
// each group alphabetically whatever the case, between separators.
TEST_F(SourceMenuTest, InputsComeBeforeMonitorsEachInAlphabeticalOrder) {
  sound.SetSources({{"alsa_output.usb.monitor", "Monitor of USB Headset", true},
                    {"alsa_input.usb", "USB Headset Mono", false},
                    {kMonitorName, "Monitor of Built-in Audio", true},
                    {"virtual_mic", "", false},
                    {kMicName, "Built-in Audio Analog Stereo", false},
                    {"bluez_input.headset", "Микрофон гарнитуры", false},
                    {"another_mic", "", false}});
  EXPECT_EQ(
      Entries(true),
      (std::vector<QString>{"*" + kDefault, "--", "another_mic", "Built-in Audio Analog Stereo",
                            "USB Headset Mono", "virtual_mic", QStringLiteral("Микрофон гарнитуры"),
                            "--", kMonitor, "Monitor of USB Headset"}));

  // One group: one separator.
  sound.SetSources({{"b.monitor", "Monitor of B", true}, {"a.monitor", "Monitor of A", true}});
  EXPECT_EQ(Entries(true),
            (std::vector<QString>{"*" + kDefault, "--", "Monitor of A", "Monitor of B"}));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Monitor of B")));
  EXPECT_EQ(RequestedSource, "b.monitor") << "each entry still chooses its own source";
}

TEST_F(SourceMenuTest, ChoiceWhileCapturingReopensOnceAtTheNextBlock) {
  MainForm->TrackBar2->setValue(1);  // no reopen after the first block
  PressStartStop();
  Block();
  ASSERT_EQ(Opens(), 1);
  ASSERT_EQ(sound.LastSource(), "");

  ASSERT_TRUE(ChooseInScreenMenu(kMonitor));
  EXPECT_EQ(Opens(), 1) << "the block in progress goes on";
  Block();
  EXPECT_EQ(Opens(), 2);
  EXPECT_EQ(sound.LastSource(), kMonitorName);
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 32000u) << "at the same rate";
  EXPECT_EQ(AppliedSource, kMonitorName);
  HandleMessages();  // the buffer the reopen's reset handed back
  Block();
  Block();
  EXPECT_EQ(Opens(), 2) << "once only";

  // Away and back before the block completes: no reopen.
  ASSERT_TRUE(ChooseInScreenMenu(kDefault));
  ASSERT_TRUE(ChooseInScreenMenu(kMonitor));
  Block();
  EXPECT_EQ(Opens(), 2);

  // A source and a time base at once: one reopen with both.
  ASSERT_TRUE(ChooseInScreenMenu(kDefault));
  MainForm->TrackBar2->setValue(2);
  Block();
  EXPECT_EQ(Opens(), 3);
  EXPECT_EQ(sound.LastSource(), "");
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 22050u);
  HandleMessages();

  // The time base alone still reopens, from the source in force.
  ASSERT_TRUE(ChooseInScreenMenu(kMonitor));
  Block();
  HandleMessages();
  MainForm->TrackBar2->setValue(3);
  Block();
  EXPECT_EQ(Opens(), 5);
  EXPECT_EQ(sound.LastSource(), kMonitorName);
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 16000u);
  EXPECT_EQ(Running, 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SourceMenuTest, ChoiceWhileStoppedWaitsForStart) {
  ASSERT_TRUE(ChooseInScreenMenu(kMonitor));
  EXPECT_TRUE(sound.Calls().empty()) << "nothing opens before Start";
  MainForm->TrackBar2->setValue(1);
  PressStartStop();
  EXPECT_EQ(sound.LastSource(), kMonitorName);
  Block();
  EXPECT_EQ(Opens(), 1) << "Start opened the choice: no reopen after the first block";
  PressStartStop();

  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Built-in Audio Analog Stereo")));
  HandleMessages();
  EXPECT_EQ(Opens(), 1) << "the stopped instrument opens nothing";
  PressStartStop();
  EXPECT_EQ(Opens(), 2);
  EXPECT_EQ(sound.LastSource(), kMicName) << "Start opens the new choice at once";
  Block();
  EXPECT_EQ(Opens(), 2);
  EXPECT_EQ(Running, 1);
}

TEST_F(SourceMenuTest, ChoiceIsRememberedForTheNextWindow) {
  for (const auto& [entry, name] :
       {std::pair{kMonitor, kMonitorName}, std::pair{kDefault, std::string()}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ChooseInScreenMenu(entry));
    // The program ends and starts again.
    TearDown();
    sound.SetChosen("stale");
    WindowTest::SetUp();
    EXPECT_EQ(RequestedSource, name);
    EXPECT_EQ(sound.Chosen(), name);
    MainForm->TrackBar2->setValue(1);
    PressStartStop();
    EXPECT_EQ(sound.LastSource(), name);
    Block();
    EXPECT_EQ(Opens(), 1) << "no reopen after the first block";
    PressStartStop();
    sound.ClearCalls();
  }
}

}  // namespace
