// The source at rest: suspended by the server while Tarvisk captures, or
// left alone after Stop. A suspend is a pause, not a loss: no box, and
// capture goes on by itself at the resume. Stop lets go of the source, so
// the server may put it to sleep; one press of Start captures again.
#include <QSlider>
#include <sstream>

#include "tests/e2e/LiveFixture.h"
#include "tests/e2e/ScreenReading.h"
#include "tests/support/BlockWatch.h"
#include "tests/support/LogLines.h"

namespace {

using namespace std::chrono_literals;

// Four periods across the screen.
constexpr double kToneHz = 689.0625;

class SourceAtRestTest : public LiveFixture {
 protected:
  // No recording stream on the server records: there is none, or every
  // one is corked. (The tones' players are playback streams.)
  bool NothingRecords() {
    const auto listing = server.Pactl({"list", "source-outputs"});
    if (!listing) return false;
    std::istringstream lines(*listing);
    int streams = 0, corked = 0;
    for (std::string line; std::getline(lines, line);) {
      streams += line.starts_with("Source Output #");
      corked += line.find("Corked: yes") != std::string::npos;
    }
    return corked == streams;
  }
};

// A user's `pactl suspend-sink` on the sink whose monitor is captured, and
// pasuspender, which programs that take the sound card for themselves use:
// the server stops the samples and says so. However long it lasts the
// picture holds with no box; when the source resumes, capture goes on by
// itself. (PipeWire's pulse server suspends nothing for either: there
// capture simply goes on.)
TEST_F(SourceAtRestTest, SuspendedSourceIsAPauseNotALoss) {
  ASSERT_TRUE(server.PlayTone(kToneHz, 120));
  MainForm->TrackBar1->setValue(1);  // the half-scale tone spans most of the screen
  const LogLines suspensions(QStringLiteral("the sound server suspended the source"));
  QImage lastBlockPicture;
  const BlockWatch watch(MainForm, nullptr, [&](const TMessage&) {
    lastBlockPicture = MainForm->Image1->Picture().copy();
  });
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;
  const bool suspends = server.Name() == "pulseaudio";

  // Each pause is watched for longer than the silence after which a lost
  // stream is told (3 s); pasuspender's ends by itself, seconds after that.
  struct Pause {
    bool allDevices;  // pasuspender, or suspend-sink
    std::chrono::seconds length, watched;
  };
  for (const auto [allDevices, length, watched] : {Pause{true, 8s, 4s}, Pause{false, 20s, 19s}}) {
    SCOPED_TRACE(allDevices ? "pasuspender" : "pactl suspend-sink");
    const int noticesBefore = suspensions.Count();
    if (allDevices) {
      ASSERT_TRUE(server.SuspendAll(static_cast<int>(length.count())));
    } else {
      ASSERT_TRUE(server.Pactl({"suspend-sink", "tarvisk_test", "1"}));
    }
    // The server tells the stream after the last samples it sent before the
    // pause; those fill the one queued buffer at most.
    if (suspends) {
      ASSERT_TRUE(RunEventsUntil([&] { return suspensions.Count() > noticesBefore; }, kPatience))
          << "the service told of the suspension";
    }
    const int blocksSuspended = blocksHandled;
    RunEventsFor(watched);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(Running, 1);
    if (suspends) {
      EXPECT_LE(blocksHandled - blocksSuspended, 1) << "blocks from a suspended source";
      EXPECT_EQ(MainForm->Image1->Picture(), lastBlockPicture) << "the last picture holds";
    }
    if (!allDevices) {
      ASSERT_TRUE(server.Pactl({"suspend-sink", "tarvisk_test", "0"}));
    }
    EXPECT_TRUE(WaitForBlocks(20, kPatience)) << "capture goes on after the resume";
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(Running, 1);
}

// After Stop the server soon lists Tarvisk's stream corked (or not at all),
// so a source that nothing else uses falls idle and the server suspends it,
// and whatever shows a source in use shows it no more. Start captures
// again with one press.
TEST_F(SourceAtRestTest, StopLetsGoOfTheSourceSoItCanSleep) {
  // A sink that the server puts to sleep after one second idle; PulseAudio
  // does so through its module, PipeWire's session manager by a property.
  if (server.Name() == "pulseaudio") {
    ASSERT_TRUE(server.Pactl({"load-module", "module-suspend-on-idle", "timeout=1"}));
  }
  ASSERT_TRUE(server.AddSink("tarvisk_idle", "Idle", "session.suspend-timeout-seconds=1"));
  const std::string source = "tarvisk_idle.monitor";
  ASSERT_TRUE(server.PlayToneInto("tarvisk_idle", kToneHz, 60));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Monitor of Idle")));
  MainForm->TrackBar1->setValue(1);
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;

  // Nothing plays now, and capture stops.
  server.StopTone();
  PressStartStop();
  EXPECT_TRUE(RunEventsUntil([&] { return NothingRecords(); }, kPatience))
      << "the stream still records after Stop";
  EXPECT_TRUE(RunEventsUntil([&] { return server.SourceState(source) == "SUSPENDED"; }, kPatience))
      << "the idle source is " << server.SourceState(source);

  // One press starts (and one stops) each capture of the screen.
  ASSERT_TRUE(server.PlayToneInto("tarvisk_idle", kToneHz, 60));
  SineFit fit;
  CaptureScreenUntil([&](const QImage& picture) {
    fit = FitSine(picture, kToneHz);
    return fit.worstRows <= 2;
  });
  EXPECT_LE(fit.worstRows, 2) << "column " << fit.worstColumn << " strays from the tone";
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
