// The sound source goes away while Tarvisk captures. When the stream dies
// (the server is killed, or its last source removed) capture stops with one
// box, one press of Start opens afresh, and once the server is back the
// picture is exact again, all without restarting the program. When the
// server moves the stream to another source instead, capture goes on.
#include <QElapsedTimer>
#include <QSlider>
#include <sstream>

#include "tests/e2e/LiveFixture.h"
#include "tests/e2e/ScreenReading.h"

namespace {

using namespace std::chrono_literals;

// Four periods across the screen; in the spectrum, bin 16.
constexpr double kToneHz = 689.0625;
// Eight periods; bin 32.
constexpr double kOtherToneHz = 1378.125;
const QString kLostText =
    QStringLiteral("Источник звука потерян. Нажмите «Старт/Стоп», чтобы начать снова.");

class ServerFaultTest : public LiveFixture {
 protected:
  // Runs the event loop until a box has been shown, and a while longer, so
  // that a second box or a late block would show too.
  void WaitForLossBox() {
    EXPECT_TRUE(RunEventsUntil([&] { return !boxes.empty(); }, kPatience))
        << "a box after the loss";
    const int blocksAtBox = blocksHandled;
    RunEventsFor(500ms);
    EXPECT_EQ(blocksHandled, blocksAtBox) << "blocks after the loss";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kLostText);
    EXPECT_EQ(boxes[0].caption, "Ошибка");
    EXPECT_EQ(Running, 0) << "the loss stops the instrument";
  }

  // The press after the loss opens afresh and finds no source: the usual
  // box of a failed open, after which the instrument counts as running.
  void PressFindsNoSource() {
    PressStartStop();
    ASSERT_TRUE(RunEventsUntil([&] { return boxes.size() >= 2; }, kPatience))
        << "a box after the press";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "No WAVE devices present.");
    EXPECT_EQ(boxes[1].caption, "Ошибка");
    EXPECT_EQ(Running, 1);
  }

  // With a source back: Stop (the failed open left the instrument running),
  // then Start; the tone's waveform is on the screen to within two rows.
  void ExpectExactPictureAgain() {
    ASSERT_TRUE(server.PlayTone(kToneHz, 60));
    PressStartStop();
    ASSERT_EQ(Running, 0);
    SineFit fit;
    CaptureScreenUntil([&](const QImage& picture) {
      fit = FitSine(picture, kToneHz);
      return fit.worstRows <= 2;
    });
    EXPECT_LE(fit.worstRows, 2) << "column " << fit.worstColumn << " strays from the tone";
    EXPECT_EQ(boxes.size(), 2u) << boxes.back().text;
  }

  // The one recording stream on the server: the index of Tarvisk's
  // source output.
  std::string OurSourceOutput() {
    const auto listing = server.Pactl({"list", "short", "source-outputs"});
    if (!listing) return {};
    std::istringstream lines(*listing);
    std::string line, index;
    int count = 0;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      ++count;
      index = line.substr(0, line.find('\t'));
    }
    return count == 1 ? index : std::string();
  }
};

TEST_F(ServerFaultTest, KilledServerStopsCaptureAndARestartedOneIsCapturedAgain) {
  ASSERT_TRUE(server.PlayTone(kToneHz, 60));
  MainForm->TrackBar1->setValue(1);  // the half-scale tone spans most of the screen
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;

  server.Kill();
  WaitForLossBox();
  PressFindsNoSource();

  // The sound system comes back at the same address.
  ASSERT_TRUE(server.Restart()) << server.Error();
  ExpectExactPictureAgain();
}

// A server that stopped answering costs Start a bounded wait, not a hang:
// the service gives up at a deadline of its own (2 s), the box comes, and
// the window goes on. Waiting for the server instead would last until it
// answers, which here it never would: only this thread thaws it. The bound
// leaves a loaded machine room and still tells the two apart.
TEST_F(ServerFaultTest, StartAgainstAFrozenServerGivesUp) {
  server.Freeze();
  QElapsedTimer clock;
  clock.start();
  PressStartStop();
  const qint64 waitedMs = clock.elapsed();
  server.Thaw();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No WAVE devices present.");
  EXPECT_LT(waitedMs, 10000) << "Start waited for the frozen server to answer";
}

TEST_F(ServerFaultTest, LastSourceRemovedStopsCaptureLikeAKilledServer) {
  // PulseAudio ends the stream. PipeWire keeps it, linked to nothing, and
  // says nothing more; the service tells that silence as a loss after a
  // few seconds, so the user sees the same box on both servers.
  ASSERT_TRUE(server.PlayTone(kToneHz, 60));
  MainForm->TrackBar1->setValue(1);
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;

  ASSERT_TRUE(server.RemoveSink("module-null-sink", "tarvisk_test")) << server.Error();
  WaitForLossBox();
  PressFindsNoSource();

  ASSERT_TRUE(server.AddSink("tarvisk_test", "Null")) << server.Error();
  ASSERT_TRUE(server.SetDefaultSource("tarvisk_test.monitor")) << server.Error();
  ExpectExactPictureAgain();
}

// A stream the server moves to another source, by hand or because its
// source went away while others remain, goes on recording from there.
TEST_F(ServerFaultTest, StreamMovedToAnotherSourceGoesOn) {
  const auto second = server.AddSink("tarvisk_second", "Second");
  ASSERT_TRUE(second);
  ASSERT_TRUE(server.PlayTone(kToneHz, 60));
  ASSERT_TRUE(server.PlayToneInto("tarvisk_second", kOtherToneHz, 60));
  MainForm->TrackBar1->setValue(2);
  MainForm->SpeedButton7->click();  // spectrum: the two tones peak at bins 16 and 32
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;
  EXPECT_TRUE(ShowsPeakAt(16)) << "the default source's tone";

  const std::string stream = OurSourceOutput();
  ASSERT_FALSE(stream.empty()) << "Tarvisk's stream is not the one recording";
  ASSERT_TRUE(server.MoveSourceOutput(stream, "tarvisk_second.monitor")) << server.Error();
  EXPECT_TRUE(ShowsPeakAt(32)) << "the moved stream records the second sink's tone";

  // The source it records from goes; the server takes the stream back to
  // the default source. (It would take the second tone's player to the
  // default sink as well, so that tone ends first.)
  server.StopTone();
  ASSERT_TRUE(server.PlayTone(kToneHz, 60));
  ASSERT_TRUE(server.RemoveSink(std::to_string(*second), "tarvisk_second")) << server.Error();
  EXPECT_TRUE(ShowsPeakAt(16)) << "back on the default source";
  EXPECT_TRUE(WaitForBlocks(20, kPatience)) << "blocks on the default source";
  EXPECT_EQ(Running, 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
