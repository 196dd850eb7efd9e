// The source at rest: suspended by the server while Tarvisk captures. A
// suspend is a pause, not a loss: no box, and capture goes on by itself at
// the resume.
#include <QSlider>

#include "tests/e2e/LiveFixture.h"
#include "tests/e2e/ScreenReading.h"

namespace {

using namespace std::chrono_literals;

// Four periods across the screen.
constexpr double kToneHz = 689.0625;

using SourceAtRestTest = LiveFixture;

// A user's `pactl suspend-sink` on the sink whose monitor is captured, and
// pasuspender, which programs that take the sound card for themselves use:
// the server stops the samples and says so. However long it lasts the
// picture holds with no box; when the source resumes, capture goes on by
// itself. (PipeWire's pulse server suspends nothing for either: there
// capture simply goes on.)
TEST_F(SourceAtRestTest, SuspendedSourceIsAPauseNotALoss) {
  ASSERT_TRUE(server.PlayTone(kToneHz, 120));
  MainForm->TrackBar1->setValue(1);  // the half-scale tone spans most of the screen
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;
  const bool suspends = server.Name() == "pulseaudio";

  struct Pause {
    bool allDevices;  // pasuspender, or suspend-sink
    std::chrono::seconds length;
  };
  for (const auto [allDevices, length] : {Pause{true, 5s}, Pause{false, 20s}}) {
    SCOPED_TRACE(allDevices ? "pasuspender" : "pactl suspend-sink");
    if (allDevices) {
      ASSERT_TRUE(server.SuspendAll(static_cast<int>(length.count())));
    } else {
      ASSERT_TRUE(server.Pactl({"suspend-sink", "tarvisk_test", "1"}));
    }
    RunEventsFor(500ms);  // a block in flight may still come
    const int blocksSuspended = blocksHandled;
    RunEventsFor(length - 1s);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(Running, 1);
    if (suspends) {
      EXPECT_EQ(blocksHandled, blocksSuspended) << "blocks from a suspended source";
      EXPECT_LE(FitSine(MainForm->Image1->Picture(), kToneHz).worstRows, 2)
          << "the last picture holds";
    }
    if (!allDevices) {
      ASSERT_TRUE(server.Pactl({"suspend-sink", "tarvisk_test", "0"}));
    }
    EXPECT_TRUE(WaitForBlocks(20, 10s)) << "capture goes on after the resume";
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(Running, 1);
}

}  // namespace
