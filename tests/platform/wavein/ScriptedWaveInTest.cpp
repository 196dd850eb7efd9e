// The queue rules shared by both services, and the history's, seen through
// the scripted one: what the capture tests lean on must itself hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/wavein/SampleHistory.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/MonoFormat.h"
#include "tests/support/ScriptedWaveIn.h"

namespace {

using namespace std::chrono_literals;

// Drives the public waveIn calls as a program would, while `service` plays the hardware through
// CompleteBuffer and RecordBetweenBuffers. A buffer is prepared, queued, then filled or reset, and
// its return is seen twice: in the header's own fields and as a message to `window`. Messages need
// the event loop to run, so the tests pump it before reading them. The last test does without this
// fixture, because it needs no service at all.
class ScriptedWaveInTest : public testing::Test {
 protected:
  // The check is an EXPECT because ASSERT cannot be used in a function that returns a value. After
  // a failed open the test therefore carries on with whatever handle the call left.
  HWAVEIN OpenDevice() {
    const WAVEFORMATEX format = MonoFormat(8000);
    HWAVEIN handle = 0;
    EXPECT_EQ(waveInOpen(&handle, 0, &format, &window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    return handle;
  }
  // The header only points into `samples`, so the array must outlive its time in the queue. 512 is
  // the length in bytes: 256 samples of two bytes each. The flags start at 0, so the header must
  // be prepared before it can be queued.
  static WAVEHDR Header(std::array<std::int16_t, 256>& samples) {
    return WAVEHDR{reinterpret_cast<char*>(samples.data()), 512, 0, 0, 0, 0, 0, 0};
  }

  ScriptedWaveIn service;
  MessageRecorder window;
};

TEST_F(ScriptedWaveInTest, QueueRefusesQueuedOrUnpreparedAndResetReturnsAllInOrder) {
  const HWAVEIN handle = OpenDevice();
  std::array<std::int16_t, 256> first{}, second{};
  WAVEHDR a = Header(first), b = Header(second);
  EXPECT_NE(waveInAddBuffer(handle, &a, sizeof a), MMSYSERR_NOERROR) << "not prepared";
  ASSERT_EQ(waveInPrepareHeader(handle, &a, sizeof a), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInPrepareHeader(handle, &b, sizeof b), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInAddBuffer(handle, &a, sizeof a), MMSYSERR_NOERROR);
  EXPECT_NE(waveInAddBuffer(handle, &a, sizeof a), MMSYSERR_NOERROR) << "queued already";
  EXPECT_NE(waveInUnprepareHeader(handle, &a, sizeof a), MMSYSERR_NOERROR) << "queued";
  ASSERT_EQ(waveInAddBuffer(handle, &b, sizeof b), MMSYSERR_NOERROR);
  EXPECT_NE(waveInClose(handle), MMSYSERR_NOERROR) << "closing with buffers queued";
  EXPECT_EQ(a.dwFlags & WHDR_INQUEUE, WHDR_INQUEUE);

  // Input was never started here, so the reset alone hands back both buffers, which is why they
  // come back with no bytes recorded below.
  ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  // The ASSERT also guards the loop, which indexes two messages.
  ASSERT_TRUE(RunEventsUntil([&] { return window.messages.size() == 2; }, 1s));
  const WAVEHDR* order[] = {&a, &b};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(window.messages[i].Msg, MM_WIM_DATA);
    EXPECT_EQ(window.messages[i].WParam, handle);
    EXPECT_EQ(window.messages[i].LParam, reinterpret_cast<std::intptr_t>(order[i]));
    // Compared whole, not masked: the queued flag must be gone while the prepared one stays. That
    // is why `a` can be queued again below without a second prepare.
    EXPECT_EQ(order[i]->dwFlags, WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(order[i]->dwBytesRecorded, 0U);
  }
  EXPECT_EQ(waveInAddBuffer(handle, &a, sizeof a), MMSYSERR_NOERROR) << "returned, so queueable";
  // Takes `a` back out of the queue; otherwise the close would be refused, as it was above.
  EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(ScriptedWaveInTest, CompleteBufferNeedsInputStartedAndFillsTheHead) {
  const HWAVEIN handle = OpenDevice();
  std::array<std::int16_t, 256> samples;
  // A marker the block cannot contain: its values are multiples of 3, running from -300 to 465, so
  // a leftover -7 would show.
  samples.fill(-7);
  WAVEHDR header = Header(samples);
  waveInPrepareHeader(handle, &header, sizeof header);
  waveInAddBuffer(handle, &header, sizeof header);
  std::vector<std::int16_t> block(256);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::int16_t>(i * 3 - 300);

  EXPECT_FALSE(service.CompleteBuffer(block)) << "input not started";
  EXPECT_EQ(samples[0], -7) << "untouched while stopped";
  waveInStart(handle);
  ASSERT_TRUE(service.CompleteBuffer(block));
  EXPECT_FALSE(service.CompleteBuffer(block)) << "nothing queued any more";
  EXPECT_TRUE(std::equal(block.begin(), block.end(), samples.begin()));
  EXPECT_EQ(header.dwBytesRecorded, 512U);
  ASSERT_TRUE(RunEventsUntil([&] { return window.messages.size() == 1; }, 1s));
  EXPECT_EQ(window.messages[0].LParam, reinterpret_cast<std::intptr_t>(&header));
}

// The history keeps the real service's rules: every sample recorded while
// input runs, a block's index into it, a fresh start after a stop, and an
// index only for a buffer handed back with samples and not queued since.
TEST_F(ScriptedWaveInTest, HistoryKeepsEveryRecordedSampleAndRestartsAfterAStop) {
  const HWAVEIN handle = OpenDevice();
  std::array<std::int16_t, 256> samples{};
  WAVEHDR header = Header(samples);
  waveInPrepareHeader(handle, &header, sizeof header);
  waveInAddBuffer(handle, &header, sizeof header);
  const std::vector<std::int16_t> between(100, 5), block(256, 6);
  // Taken once, before the first start, and read again after the stop and restart, so the same
  // history object has to serve the device throughout.
  const SampleHistory& history = *waveInHistory(handle);
  EXPECT_FALSE(service.RecordBetweenBuffers(between)) << "input not started";

  waveInStart(handle);
  ASSERT_TRUE(service.RecordBetweenBuffers(between));
  ASSERT_TRUE(service.CompleteBuffer(block));
  // 100 samples between buffers plus the block's 256.
  EXPECT_EQ(history.Total(), 356U);
  // The index is that of the block's first sample, and 100 samples were recorded before it.
  EXPECT_EQ(waveInHistoryIndex(handle, &header), 100U);
  std::vector<std::int16_t> held(356);
  // `held` is exactly as long as the history, so the copy brings back everything, oldest first.
  history.CopyLatest(held);
  EXPECT_TRUE(std::equal(between.begin(), between.end(), held.begin()));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), held.begin() + 100));

  waveInStop(handle);
  EXPECT_FALSE(service.RecordBetweenBuffers(between)) << "stopped";
  waveInStart(handle);
  EXPECT_EQ(history.Total(), 0U) << "a Start after a Stop begins afresh";
  // The header has not been requeued and still holds its samples, but its old index of 100 belongs
  // to the history that was dropped.
  EXPECT_EQ(waveInHistoryIndex(handle, &header), std::nullopt) << "a block from before";
  waveInAddBuffer(handle, &header, sizeof header);
  ASSERT_TRUE(service.CompleteBuffer(block));
  // Nothing was recorded between the restart and this block, so it begins the new history.
  EXPECT_EQ(waveInHistoryIndex(handle, &header), 0U);
  waveInAddBuffer(handle, &header, sizeof header);
  EXPECT_EQ(waveInHistoryIndex(handle, &header), std::nullopt) << "queued again";
  EXPECT_EQ(waveInHistory(handle + 1000), nullptr) << "no such device";
}

TEST_F(ScriptedWaveInTest, RecordsCallsAndNeverReusesAHandle) {
  service.SetDeviceCount(0);
  const WAVEFORMATEX format = MonoFormat(44100);
  // Starts nonzero so that the 0 expected below must have been written by the failed open.
  HWAVEIN handle = 99;
  EXPECT_EQ(waveInGetNumDevs(), 0U);
  EXPECT_NE(waveInOpen(&handle, 0, &format, &window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  EXPECT_EQ(handle, 0U) << "a failed open names no device";
  service.SetDeviceCount(1);
  const HWAVEIN first = OpenDevice();
  EXPECT_EQ(waveInClose(first), MMSYSERR_NOERROR);
  const HWAVEIN second = OpenDevice();
  EXPECT_NE(first, second);
  EXPECT_NE(waveInStart(first), MMSYSERR_NOERROR) << "a closed handle names no device";
  EXPECT_EQ(waveInReset(second), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInStop(second), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(second), MMSYSERR_NOERROR);
  // Refused calls are logged too: the first Open found no device, and the Start used a closed
  // handle.
  EXPECT_EQ(service.Ops(), (std::vector<std::string>{"GetNumDevs", "Open", "Open", "Close", "Open",
                                                     "Start", "Reset", "Stop", "Close"}));
  // Counting from 0, entry 4 is the third Open, logged with the handle it gave out, and entry 5 is
  // the refused Start.
  EXPECT_EQ(service.Calls()[4].handle, second);
  EXPECT_EQ(service.Calls()[5].result, MMSYSERR_INVALHANDLE);
  EXPECT_EQ(service.OpenDeviceCount(), 0U);
}

// Uses plain TEST so that no scripted service is constructed. The calls must still answer with
// errors, and the open must still clear the handle from 7 to 0.
TEST(WaveInWithoutServiceTest, NullServiceHasNoDevicesAndRefusesEverything) {
  SetWaveInService(nullptr);
  const WAVEFORMATEX format = MonoFormat(8000);
  HWAVEIN handle = 7;
  MessageRecorder window;
  EXPECT_EQ(waveInGetNumDevs(), 0U);
  EXPECT_NE(waveInOpen(&handle, 0, &format, &window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  EXPECT_EQ(handle, 0U);
  EXPECT_NE(waveInStart(1), MMSYSERR_NOERROR);
  EXPECT_NE(waveInReset(1), MMSYSERR_NOERROR);
  EXPECT_NE(waveInClose(1), MMSYSERR_NOERROR);
}

}  // namespace
