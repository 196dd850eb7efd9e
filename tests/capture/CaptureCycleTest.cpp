// The capture cycle on the scripted service: the states and transitions of
// Start/Stop and the block handler, the reopen after a time-base change,
// the end of capture when the device's stream is lost, and the cases a
// single buffer makes delicate (a buffer handed back by a reset while its
// header is queued again, a failed reopen entered again from its own
// message box).
#include <QImage>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/wavein/SampleHistory.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/support/BlockWatch.h"

namespace {

class CaptureCycleTest : public CaptureFixture {
 protected:
  void Press() {
    if (Running == 0) everStarted_ = true;
    MainForm->SpeedButton1Click(MainForm->SpeedButton1);
  }
  // The device fills the buffer and posts its notification.
  bool Fill(std::int16_t value = 0) {
    const std::vector<std::int16_t> block(256, value);
    if (!sound.CompleteBuffer(block)) return false;
    ++pending_;
    return true;
  }
  void Handle() {
    HandleMessages();
    pending_ = 0;
  }
  int Opens() const {
    int opens = 0;
    for (const auto& call : sound.Calls()) opens += call.op == "Open";
    return opens;
  }

  std::string State() const {
    const bool open = sound.OpenHandle() != 0 && sound.OpenHandle() == WaveIn;
    const std::size_t queued = open ? sound.QueuedCount(WaveIn) : 0;
    if (Running == 0) {
      if (queued > 0 || pending_ > 0) return "Draining";
      return everStarted_ ? "Stopped" : "Idle";
    }
    if (pending_ > 0) return "Block ready";
    if (queued == 1 && sound.Started(WaveIn)) return "Capturing";
    return "Halted";
  }

  int pending_ = 0;
  bool everStarted_ = false;
};

struct Step {
  const char* action;  // start, fill, handle, stop, nodevice
  const char* state;   // expected afterwards
};

TEST_F(CaptureCycleTest, StatesAndTransitions) {
  const std::pair<const char*, std::vector<Step>> scenarios[] = {
      {"start, blocks, stop, drain",
       {{"start", "Capturing"},
        {"fill", "Block ready"},
        {"handle", "Capturing"},  // reopen after the first block: applied 1, requested 0
        {"handle", "Capturing"},  // the reset's buffer: not drawn, re-queue refused
        {"fill", "Block ready"},
        {"handle", "Capturing"},
        {"stop", "Draining"},
        {"fill", "Draining"},
        {"handle", "Stopped"}}},
      {"stop while a block is ready, start again while draining",
       {{"start", "Capturing"},
        {"fill", "Block ready"},
        {"stop", "Draining"},
        {"handle", "Stopped"},
        {"start", "Capturing"},
        {"stop", "Draining"},
        {"start", "Capturing"},  // the reset returned the queued buffer
        {"handle", "Capturing"},
        {"fill", "Block ready"},
        {"handle", "Capturing"}}},
      {"no device: halted until stop and start",
       {{"nodevice", "Idle"},
        {"start", "Halted"},
        {"stop", "Stopped"},
        {"device", "Stopped"},
        {"start", "Capturing"}}},
  };
  for (const auto& [name, steps] : scenarios) {
    SCOPED_TRACE(name);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string action = steps[i].action;
      if (action == "start" || action == "stop") {
        Press();
      } else if (action == "fill") {
        ASSERT_TRUE(Fill()) << "step " << i;
      } else if (action == "handle") {
        Handle();
      } else if (action == "nodevice") {
        sound.SetDeviceCount(0);
      } else if (action == "device") {
        sound.SetDeviceCount(1);
      }
      EXPECT_EQ(State(), steps[i].state) << "after step " << i << " (" << action << ")";
    }
    // Next scenario from program start.
    Handle();
    MainForm->OpenWaveIn();  // releases this scenario's device
    waveInReset(WaveIn);
    waveInClose(WaveIn);
    Handle();
    Running = 0;
    everStarted_ = false;
    AppliedTimeBase = 1;
    sound.SetDeviceCount(1);
    boxes.clear();
  }
}

TEST_F(CaptureCycleTest, FirstBlockReopensOnceUnlessTheTimeBaseWasMovedToOne) {
  Press();
  ASSERT_EQ(Opens(), 1);
  ASSERT_TRUE(Fill(0));
  Handle();
  EXPECT_EQ(Opens(), 2) << "applied step 1 differs from the requested 0";
  EXPECT_EQ(AppliedTimeBase, 0);
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 44100u);
  EXPECT_EQ(QueueResult, 0u);
  Handle();  // the buffer the reopen's reset handed back
  EXPECT_NE(QueueResult, 0u) << "its header is queued already";
  EXPECT_EQ(sound.QueuedCount(WaveIn), 1u) << "never queued twice";
  for (int block = 0; block < 3; ++block) {
    ASSERT_TRUE(Fill(0));
    Handle();
  }
  EXPECT_EQ(Opens(), 2) << "later blocks cause no reopen";
}

TEST_F(CaptureCycleTest, NoReopenWhenStartedAtStepOne) {
  MainForm->TrackBar2->setValue(1);
  Press();
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 32000u);
  ASSERT_TRUE(Fill(0));
  Handle();
  EXPECT_EQ(Opens(), 1);
}

TEST_F(CaptureCycleTest, TimeBaseChangesBetweenBlocks) {
  MainForm->TrackBar2->setValue(1);
  Press();
  // Several moves between two blocks: one reopen, at the last position.
  MainForm->TrackBar2->setValue(3);
  MainForm->TrackBar2->setValue(5);
  MainForm->TrackBar2->setValue(4);
  ASSERT_TRUE(Fill(0));
  Handle();
  EXPECT_EQ(Opens(), 2);
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 11025u);
  EXPECT_EQ(AppliedTimeBase, 4);
  Handle();
  // Moved away and back before the block completes: no reopen.
  MainForm->TrackBar2->setValue(6);
  MainForm->TrackBar2->setValue(4);
  ASSERT_TRUE(Fill(0));
  Handle();
  EXPECT_EQ(Opens(), 2);
}

TEST_F(CaptureCycleTest, BlockIsDrawnAndTheDefaultHandlingSeesOnlyCompletedCycles) {
  std::vector<std::uint32_t> defaults;
  MainForm->SetDefaultDispatchObserver([&](const TMessage& m) { defaults.push_back(m.Msg); });
  MainForm->TrackBar2->setValue(1);
  Press();
  ASSERT_TRUE(Fill(0));
  Handle();
  // A flat block of zeros: one line along row 88, columns 0..254.
  const QImage& screen = MainForm->Image1->Picture();
  for (int x = 0; x < 256; ++x) {
    const bool trace = x <= 254 || x == 255;  // column 255 is the frame
    EXPECT_EQ(screen.pixel(x, 88) == qRgb(255, 255, 255), trace) << x;
    EXPECT_EQ(screen.pixel(x, 87), x == 0 || x == 255 ? qRgb(255, 255, 255) : qRgb(0, 128, 0)) << x;
  }
  EXPECT_EQ(defaults, (std::vector<std::uint32_t>{MM_WIM_DATA}));
  // Dropped at the guard: not redrawn, not re-queued, not passed on.
  Press();
  ASSERT_TRUE(Fill(1000));
  Handle();
  EXPECT_EQ(screen.pixel(100, 88), qRgb(255, 255, 255)) << "the last picture stays";
  EXPECT_EQ(sound.QueuedCount(WaveIn), 0u);
  EXPECT_EQ(defaults.size(), 1u);
}

// A buffer that comes back without a full block recorded in it is not
// drawn: the picture stays as the last full block left it. Everything else
// goes on as for any block, and the next full block is drawn.
TEST_F(CaptureCycleTest, BufferWithoutAFullBlockRecordedIsNotDrawn) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"handed back by the reset of a reopen",
       [&] {
         MainForm->TrackBar2->setValue(MainForm->TrackBar2->value() + 1);
         ASSERT_TRUE(Fill(2000));
         Handle();  // drawn, then the reopen hands the buffer back
       }},
      {"handed back by the reset of a Start while draining",
       [&] {
         Press();
         Press();
       }},
      {"partly filled",
       [&] {
         const std::vector<std::int16_t> part(100, 2000);
         ASSERT_TRUE(sound.CompleteBuffer(part));
       }},
  };
  MainForm->TrackBar2->setValue(1);  // no reopen after the first block
  // Read afresh each time: a block waiting for the display's frame is drawn
  // when the picture is asked for.
  const auto screen = [] { return MainForm->Image1->Picture(); };
  for (const auto& [name, comeBack] : cases) {
    SCOPED_TRACE(name);
    Press();
    ASSERT_TRUE(Fill(1000));
    Handle();
    comeBack();
    const QImage before = screen().copy();
    Handle();
    EXPECT_TRUE(screen() == before) << "drawn";
    EXPECT_EQ(sound.QueuedCount(WaveIn), 1u);
    EXPECT_TRUE(sound.Started(WaveIn));
    ASSERT_TRUE(Fill(3000));
    Handle();
    EXPECT_TRUE(screen() != before) << "the next full block is not drawn";
    Press();
  }
}

TEST_F(CaptureCycleTest, RefusedRequeueHaltsUntilStopAndStart) {
  MainForm->TrackBar2->setValue(1);
  Press();
  MainForm->TrackBar2->setValue(2);
  sound.SetAddBufferResult(MMSYSERR_ERROR);
  ASSERT_TRUE(Fill(0));
  Handle();
  EXPECT_NE(QueueResult, 0u);
  EXPECT_EQ(Running, 1);
  EXPECT_EQ(Opens(), 1) << "a pending time-base change is not applied";
  EXPECT_EQ(AppliedTimeBase, 1);
  EXPECT_FALSE(Fill(0)) << "no buffer queued: no further block";
  EXPECT_TRUE(boxes.empty());
  sound.SetAddBufferResult(MMSYSERR_NOERROR);
  Press();
  EXPECT_EQ(Running, 0);
  Press();
  EXPECT_EQ(Running, 1);
  EXPECT_EQ(sound.QueuedCount(WaveIn), 1u);
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 22050u);
}

TEST_F(CaptureCycleTest, StartWithNoDeviceShowsOnceThenStopsThenRetries) {
  sound.SetDeviceCount(0);
  Press();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No WAVE devices present.");
  EXPECT_EQ(Running, 1);
  Press();
  EXPECT_EQ(Running, 0);
  EXPECT_EQ(boxes.size(), 1u) << "the second press only stops";
  Press();
  EXPECT_EQ(boxes.size(), 2u) << "the third press tries again";
}

TEST_F(CaptureCycleTest, FailedReopenEnteredAgainFromItsOwnMessageBox) {
  Press();
  ASSERT_TRUE(Fill(0));
  // The reopen after this block fails (the format is refused, so its
  // queueing fails); while its box is up the buffer the reset handed back is
  // delivered, entering the handler again with the sample block released.
  sound.SetOpenResult(WAVERR_BADFORMAT);
  int nested = 0;
  duringBox = [&] {
    ++nested;
    sound.SetOpenResult(MMSYSERR_NOERROR);
    HandleMessages();
  };
  Handle();
  ASSERT_EQ(nested, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failed to read block from device.");
  EXPECT_EQ(SampleData, nullptr);
  EXPECT_EQ(sound.OpenDeviceCount(), 0u) << "nothing was queued or reopened from the nested call";
  EXPECT_EQ(AppliedTimeBase, 0) << "taken even though the open failed";
  EXPECT_EQ(Running, 1);
  duringBox = nullptr;
  // Halted; Stop and Start recover.
  Press();
  Press();
  EXPECT_EQ(sound.QueuedCount(WaveIn), 1u);
}

// The open device's stream is lost while capturing: one box, however many
// notices, with capture stopped before it shows, so the buffer the dead
// device hands back is dropped inside the box; one press then opens afresh.
TEST_F(CaptureCycleTest, LostStreamStopsCaptureWithOneBox) {
  MainForm->TrackBar2->setValue(1);
  Press();
  ASSERT_TRUE(Fill(0));
  Handle();
  const HWAVEIN lost = WaveIn;
  const int blocksBefore = blocksHandled;

  ASSERT_TRUE(sound.FailStream());
  ASSERT_TRUE(sound.FailStream());                          // the device says so once only
  PostMessageTo(MainForm, TMessage{WIM_LOST, lost, 0, 0});  // and a stray repeat
  int runningInBox = -1;
  duringBox = [&] {
    runningInBox = Running;
    HandleMessages();
  };
  Handle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            QStringLiteral("Источник звука потерян. Нажмите «Старт/Стоп», чтобы начать снова."));
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(boxes[0].flags, MB_ICONERROR);
  EXPECT_EQ(runningInBox, 0) << "stopped before the box";
  EXPECT_EQ(blocksHandled, blocksBefore) << "the handed-back block was drawn and queued again";
  EXPECT_EQ(sound.QueuedCount(lost), 0u);
  EXPECT_EQ(State(), "Stopped");
  duringBox = nullptr;

  sound.ClearCalls();
  Press();
  EXPECT_EQ(Running, 1) << "one press starts";
  EXPECT_EQ(Opens(), 1);
  EXPECT_NE(WaveIn, lost);
  EXPECT_EQ(sound.OpenDeviceCount(), 1u) << "the dead device was closed";
  ASSERT_TRUE(Fill(0));
  Handle();
  EXPECT_EQ(blocksHandled, blocksBefore + 1);
  EXPECT_EQ(boxes.size(), 1u);
}

// A loss notice that comes after the instrument has left the device behind
// changes nothing: after Stop, after a new Start, after a reopen.
TEST_F(CaptureCycleTest, LossOfADeviceNoLongerCapturingIsIgnored) {
  MainForm->TrackBar2->setValue(1);
  Press();
  const HWAVEIN first = WaveIn;
  Press();
  ASSERT_TRUE(sound.FailStream());
  Handle();
  EXPECT_EQ(Running, 0);

  Press();  // a new device; the old one's notice arrives late
  const HWAVEIN started = WaveIn;
  ASSERT_NE(started, first);
  PostMessageTo(MainForm, TMessage{WIM_LOST, first, 0, 0});
  Handle();
  EXPECT_EQ(Running, 1);

  // A block, a time-base change, and the device's loss, in that order: the
  // block's reopen replaces the device before its notice is handled.
  ASSERT_TRUE(Fill(0));
  MainForm->TrackBar2->setValue(2);
  ASSERT_TRUE(sound.FailStream());
  Handle();
  EXPECT_NE(WaveIn, started);
  EXPECT_EQ(Running, 1);
  ASSERT_TRUE(Fill(0)) << "the new device captures";
  Handle();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

// Every reopen gives a fresh history, never joined to the stream before
// it: a Start after Stop, a new time base, a new source, the trigger
// switched. Each block the handler sees is the run of the history that
// waveInHistoryIndex names, held whole by the time the handler runs.
TEST_F(CaptureCycleTest, EveryReopenStartsAFreshHistory) {
  constexpr std::size_t kBetween = 300;  // samples recorded while no buffer is queued
  const std::pair<const char*, std::function<void()>> reopens[] = {
      {"Stop, then Start",
       [&] {
         Press();
         ASSERT_TRUE(Fill(1));
         Handle();
         Press();
       }},
      {"a new time base",
       [&] {
         MainForm->TrackBar2->setValue(MainForm->TrackBar2->value() == 1 ? 2 : 1);
         ASSERT_TRUE(Fill(1));
         Handle();
       }},
      {"a new source",
       [&] {
         RequestedSource = RequestedSource.empty() ? "elsewhere" : "";
         ASSERT_TRUE(Fill(1));
         Handle();
       }},
      {"the trigger switched",
       [&] {
         RequestedTrigger = 1 - RequestedTrigger;
         ASSERT_TRUE(Fill(1));
         Handle();
       }},
  };
  std::vector<std::optional<std::uint64_t>> indices;  // as the handler saw them
  std::vector<std::uint64_t> heldAtHandler;
  const BlockWatch watch(
      MainForm,
      [&](const TMessage&) {
        indices.push_back(waveInHistoryIndex(WaveIn, WaveHeader));
        const SampleHistory* history = waveInHistory(WaveIn);
        heldAtHandler.push_back(history ? history->Total() : 0);
      },
      nullptr);

  MainForm->TrackBar2->setValue(1);
  Press();
  for (const auto& [name, reopen] : reopens) {
    SCOPED_TRACE(name);
    const HWAVEIN before = WaveIn;
    const std::uint64_t already = waveInHistory(WaveIn)->Total();
    const std::vector<std::int16_t> between(kBetween, 1);
    ASSERT_TRUE(sound.RecordBetweenBuffers(between));
    ASSERT_TRUE(Fill(1));
    indices.clear();
    heldAtHandler.clear();
    Handle();
    ASSERT_EQ(indices.size(), 1u);
    EXPECT_EQ(indices[0], already + kBetween) << "the block follows what came between buffers";
    EXPECT_GE(heldAtHandler[0], already + kBetween + 256) << "the block whole in the history";

    reopen();
    ASSERT_NE(WaveIn, before) << "reopened";
    Handle();  // the buffer the reopen's reset handed back
    const SampleHistory* history = waveInHistory(WaveIn);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->Total(), 0u) << "the new device's history begins empty";

    // The new stream only: samples of 2, never the 1s of the stream before.
    const std::vector<std::int16_t> fresh(kBetween, 2);
    ASSERT_TRUE(sound.RecordBetweenBuffers(fresh));
    ASSERT_TRUE(Fill(2));
    indices.clear();
    Handle();
    ASSERT_EQ(indices.size(), 1u);
    EXPECT_EQ(indices[0], kBetween);
    std::vector<std::int16_t> held(kBetween + 256);
    ASSERT_EQ(history->CopyLatest(held), held.size());
    EXPECT_EQ(std::ranges::count(held, 2), std::ssize(held));
    EXPECT_EQ(history->Total(), held.size());
  }
}

}  // namespace
