// The front panel's settings, the About box and switching off: what each
// control changes, that none of them redraws the screen, and that both ways
// out release the device.
#include <QImage>

#include "tests/app/PanelFixture.h"

namespace {

using FrontPanelTest = PanelFixture;

TEST_F(FrontPanelTest, TogglesAndGainChangeTheStateButNotThePicture) {
  ShowSineBlock(3, 12000);
  const QImage before = MainForm->Image1->Picture().copy();
  const int repaints = MainForm->Image1->RepaintRequests();

  std::vector<int> lines{LinesMode};
  for (int click = 0; click < 2; ++click) {
    MainForm->SpeedButton3->click();
    lines.push_back(LinesMode);
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 0, 1}));

  struct ModeView {
    int spectrum;
    const char* unit;
    const char* last;  // caption of the rightmost long tick at 44100 per second
  };
  const ModeView views[] = {{1, "частота, кГц", "11.0"}, {0, "время, мс", "5.8"}};
  EXPECT_EQ(SpectrumMode, 0);
  for (const ModeView& view : views) {
    MainForm->SpeedButton7->click();
    EXPECT_EQ(SpectrumMode, view.spectrum);
    EXPECT_EQ(MainForm->Label12->text(), QString::fromUtf8(view.unit));
    EXPECT_EQ(MainForm->Label11->text(), view.last);
  }

  MainForm->TrackBar1->setValue(20);
  EXPECT_EQ(GainDivisor, 10u);
  MainForm->TrackBar1->setValue(0);
  EXPECT_EQ(GainDivisor, 40000u);

  EXPECT_EQ(MainForm->Image1->Picture(), before);
  EXPECT_EQ(MainForm->Image1->RepaintRequests(), repaints);
}

TEST_F(FrontPanelTest, AboutShowsVersionThenNotice) {
  MainForm->SpeedButton6->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "About");
  EXPECT_EQ(boxes[0].flags, MB_ICONINFORMATION);
  const QStringList lines = boxes[0].text.split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "Tarvisk, v.1.0.");
  EXPECT_FALSE(lines[1].trimmed().isEmpty());
}

// Power and a window manager's close request take the same way out: the
// device is reset, stopped and closed once, then the window goes.
TEST_F(FrontPanelTest, PowerAndCloseRequestReleaseTheDeviceOnce) {
  struct Case {
    const char* name;
    bool started;
    void (*switchOff)();
  };
  const Case cases[] = {
      {"power while running", true, [] { MainForm->SpeedButton2->click(); }},
      {"close request while running", true, [] { MainForm->close(); }},
      {"power before any start", false, [] { MainForm->SpeedButton2->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MainForm->show();
    if (c.started) MainForm->SpeedButton1->click();
    const HWAVEIN device = WaveIn;
    EXPECT_EQ(device != 0, c.started);
    sound.ClearCalls();

    c.switchOff();
    // Whatever follows (a second close, the window's end) releases nothing more.
    MainForm->close();
    QCoreApplication::sendPostedEvents();

    EXPECT_FALSE(MainForm->isVisible());
    // The buffer the reset handed back still reaches the block handler, whose
    // queueing the closed device refuses; nothing opens or starts again.
    std::vector<std::string> lifecycle;
    for (const ScriptedWaveIn::Call& call : sound.Calls()) {
      EXPECT_EQ(call.handle, device) << call.op;
      if (call.op == "AddBuffer") {
        EXPECT_NE(call.result, MMSYSERR_NOERROR);
      } else {
        lifecycle.push_back(call.op);
      }
    }
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"Reset", "Stop", "Close"}));
    if (c.started) {
      EXPECT_EQ(sound.OpenDeviceCount(), 0u);
    }
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace
