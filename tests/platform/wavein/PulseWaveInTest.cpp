// The PulseAudio wave input service against a private server: a known tone
// comes back at every rate in full blocks, blocks faster than the frames
// come once a frame with the newest samples, the queue rules hold on the real
// device, a suspended source is waited for, a device left without buffers
// stops recording until the next one, and a server that stalls or vanishes costs a bounded wait,
// never a hang or a crash; a vanished one is told to the window once.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/wavein/SampleHistory.h"
#include "tests/platform/wavein/LiveCapture.h"
#include "tests/support/Poll.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ServerWaits.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kToneHz = 1000;
// A call that takes this long waited for the server rather than give up at
// its own deadline (2 s): far enough from both that neither a loaded
// machine nor a hang is taken for the other.
constexpr auto kHang = 10s;

std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

int ZeroCrossings(const std::vector<std::int16_t>& block) {
  int crossings = 0;
  for (std::size_t i = 1; i < block.size(); ++i) crossings += (block[i - 1] < 0) != (block[i] < 0);
  return crossings;
}

// The half-scale tone fills the whole block: it is loud, and never near zero
// for more than a few samples. A loaded machine can starve the tone's player,
// which leaves stretches of silence in the sink that say nothing about us.
bool ToneThroughout(const std::vector<std::int16_t>& block) {
  int peak = 0, quietRun = 0, longestQuietRun = 0;
  for (std::int16_t sample : block) {
    const int level = std::abs(int{sample});
    peak = std::max(peak, level);
    quietRun = level < 2000 ? quietRun + 1 : 0;
    longestQuietRun = std::max(longestQuietRun, quietRun);
  }
  return peak > 8000 && longestQuietRun <= 4;
}

// One server with a tone playing, shared by a suite.
class PulseServerTest : public testing::Test, protected ServerWaits {
 protected:
  static void SetUpTestSuite() {
    server = new PrivatePulse;
    if (server->Ready()) toneOk = server->PlayTone(kToneHz, 120);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->Ready()) << server->Error();
    ASSERT_TRUE(toneOk) << "cannot play the tone";
  }
  void TearDown() override { ServerDied(); }
  PrivatePulse* WatchedServer() override { return server; }

  static inline PrivatePulse* server = nullptr;
  static inline bool toneOk = false;
  PulseWaveInService service;
};

class PulseToneTest : public PulseServerTest, public testing::WithParamInterface<DWORD> {};

TEST_P(PulseToneTest, ToneComesBackInFullBlocksAtTheRequestedRate) {
  const DWORD rateHz = GetParam();
  Capture capture(service, rateHz);
  ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
  ASSERT_TRUE(capture.Begin());
  constexpr std::size_t kSettle = 2, kMeasured = 8, kMostBlocks = 80;
  std::vector<std::size_t> toneBlocks;  // indices into capture.blocks
  std::size_t examined = kSettle;
  capture.wanted = kMostBlocks;
  RunEventsUntil(
      [&] {
        for (; examined < capture.blocks.size() && toneBlocks.size() < kMeasured; ++examined) {
          if (ToneThroughout(capture.blocks[examined])) toneBlocks.push_back(examined);
        }
        return toneBlocks.size() == kMeasured || capture.blocks.size() >= kMostBlocks;
      },
      10s);
  capture.wanted = 0;
  EXPECT_EQ(capture.strangeMessages, 0);
  EXPECT_EQ(capture.partialBlocks, 0);
  EXPECT_EQ(capture.losses, 0);
  ASSERT_EQ(toneBlocks.size(), kMeasured) << "blocks with the tone throughout";

  // 1 kHz crosses zero 2000 times a second; a block window can gain or lose
  // one crossing at its edges.
  const double expectedPerBlock = 2.0 * kToneHz * kBlockSamples / rateHz;
  int crossings = 0;
  for (std::size_t index : toneBlocks) crossings += ZeroCrossings(capture.blocks[index]);
  EXPECT_NEAR(crossings, expectedPerBlock * kMeasured, 1.0 * kMeasured);

  capture.End();
}

INSTANTIATE_TEST_SUITE_P(SevenRates, PulseToneTest,
                         testing::Values(44100, 32000, 22050, 16000, 11025, 8000, 6000));

// Blocks that fill faster than the frames come back at most once a frame,
// each with the newest samples: it ends where the history ended when it
// came back, and begins after the one before it ended.
TEST_F(PulseServerTest, FastBlocksComeOnceAFrameWithTheNewestSamples) {
  // 5.8 and 11.6 ms a block, both shorter than a frame.
  for (const DWORD rateHz : {DWORD{44100}, DWORD{22050}}) {
    SCOPED_TRACE(rateHz);
    Capture capture(service, rateHz);
    ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
    struct Seen {
      Clock::time_point at;
      std::optional<std::uint64_t> first;  // history index
      std::uint64_t historyEnd;
    };
    std::vector<Seen> seen;
    capture.onBlock = [&] {
      seen.push_back({Clock::now(), service.HistoryIndex(capture.handle, &capture.header),
                      service.History(capture.handle)->Total()});
    };
    ASSERT_TRUE(capture.Begin());
    constexpr std::size_t kBlocks = 30;
    ASSERT_TRUE(capture.WaitForBlocks(kBlocks, 10s)) << "awaited " << kBlocks << " blocks";
    capture.End();
    ASSERT_GE(seen.size(), kBlocks);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      ASSERT_TRUE(seen[i].first) << "block " << i << " is no run of the history";
      EXPECT_EQ(*seen[i].first + kBlockSamples, seen[i].historyEnd)
          << "block " << i << " does not end with the newest sample";
      if (i > 0) {
        EXPECT_GE(*seen[i].first, *seen[i - 1].first + kBlockSamples) << "block " << i;
      }
    }
    // Unpaced, these blocks would come in well under this: a bound with a
    // margin of six frames for a window thread that came late to the first.
    const auto paced = (kBlocks - 1) * PulseWaveInService::kFramePeriod;
    EXPECT_GE(seen[kBlocks - 1].at - seen[0].at, paced - 6 * PulseWaveInService::kFramePeriod);
  }
}

TEST_F(PulseServerTest, CountsAndListsTheServersSources) {
  EXPECT_EQ(service.GetNumDevs(), 1U) << "the null sink's monitor";
  const std::vector<SourceInfo> sources = service.List();
  ASSERT_EQ(sources.size(), 1U);
  EXPECT_EQ(sources[0].name, "tarvisk_test.monitor");
  EXPECT_TRUE(sources[0].description.starts_with("Monitor of ")) << sources[0].description;
  EXPECT_TRUE(sources[0].monitor);
  // An input beside it is not a monitor. PipeWire makes it, and takes it
  // away, after pactl has returned.
  const auto module = server->Pactl({"load-module", "module-remap-source",
                                     "master=tarvisk_test.monitor", "source_name=tarvisk_input"});
  ASSERT_TRUE(module) << "cannot add an input";
  std::vector<SourceInfo> both;
  const bool listed = RunEventsUntil(
      [&] {
        both = service.List();
        return both.size() == 2;
      },
      kPatience);
  server->Pactl({"unload-module", module->substr(0, module->find('\n'))});
  EXPECT_TRUE(RunEventsUntil([&] { return service.List().size() == 1; }, kPatience))
      << "the input is still listed after its module went";
  ASSERT_TRUE(listed) << "the input never listed beside the monitor; sources: " << both.size();
  for (const SourceInfo& source : both) {
    EXPECT_EQ(source.monitor, source.name == "tarvisk_test.monitor") << source.name;
  }
  const WAVEFORMATEX format = MonoFormat(8000);
  HWAVEIN handle = 5;
  MessageRecorder window;
  EXPECT_EQ(service.Open(&handle, 1, &format, &window, 0, CALLBACK_WINDOW), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(handle, 0U);
  const WAVEFORMATEX refused[] = {
      {WAVE_FORMAT_PCM, 2, 8000, 32000, 4, 16, 0},
      {WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0},
      {3, 1, 8000, 16000, 2, 16, 0},
  };
  for (const WAVEFORMATEX& format : refused) {
    EXPECT_EQ(service.Open(&handle, 0, &format, &window, 0, CALLBACK_WINDOW), WAVERR_BADFORMAT);
    EXPECT_EQ(handle, 0U);
  }
}

// The server is asked for fragments of the buffer being filled, so a block
// is handed over as soon as it is complete, whatever its length.
TEST_F(PulseServerTest, FragmentFollowsTheQueuedBuffer) {
  for (const DWORD bytes : {DWORD{512}, DWORD{2048}}) {
    const WAVEFORMATEX format = MonoFormat(44100);
    MessageRecorder window;
    HWAVEIN handle = 0;
    ASSERT_EQ(service.Open(&handle, 0, &format, &window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    std::vector<std::int16_t> samples(bytes / 2);
    WAVEHDR header{reinterpret_cast<char*>(samples.data()), bytes, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(service.PrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(service.AddBuffer(handle, &header, sizeof header), MMSYSERR_NOERROR);
    std::uint32_t granted = 0;
    RunEventsUntil(
        [&] {
          const auto timing = service.StreamTiming(handle);
          granted = timing ? timing->fragmentBytes : 0;
          return granted == bytes;
        },
        kPatience);
    EXPECT_EQ(granted, bytes) << "the fragment the server grants";
    EXPECT_EQ(service.Reset(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(service.UnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(service.Close(handle), MMSYSERR_NOERROR);
  }
}

TEST_F(PulseServerTest, QueueRulesAndResetOnTheRealDevice) {
  Capture capture(service, 8000);
  ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
  // Ten seconds long, so that it is still being filled at the reset however
  // late the window thread comes to it: a block's 32 ms is not enough on a
  // loaded machine.
  std::vector<std::int16_t> secondSamples(80000);
  const auto secondBytes = static_cast<DWORD>(secondSamples.size() * 2);
  WAVEHDR second{reinterpret_cast<char*>(secondSamples.data()), secondBytes, 0, 0, 0, 0, 0, 0};
  const HWAVEIN handle = capture.handle;

  EXPECT_NE(service.AddBuffer(handle, &second, sizeof second), MMSYSERR_NOERROR) << "unprepared";
  ASSERT_EQ(service.PrepareHeader(handle, &second, sizeof second), MMSYSERR_NOERROR);
  // Filled from the history: a buffer holds a whole sample, and no more
  // than the history does.
  for (const DWORD bytes : {DWORD{1}, DWORD{2 * SampleHistory::kCapacity + 2}}) {
    second.dwBufferLength = bytes;
    EXPECT_EQ(service.AddBuffer(handle, &second, sizeof second), MMSYSERR_INVALPARAM) << bytes;
  }
  second.dwBufferLength = secondBytes;
  ASSERT_EQ(service.PrepareHeader(handle, &capture.header, sizeof capture.header),
            MMSYSERR_NOERROR);
  ASSERT_EQ(service.AddBuffer(handle, &capture.header, sizeof capture.header), MMSYSERR_NOERROR);
  EXPECT_NE(service.AddBuffer(handle, &capture.header, sizeof capture.header), MMSYSERR_NOERROR)
      << "queued already";
  ASSERT_EQ(service.AddBuffer(handle, &second, sizeof second), MMSYSERR_NOERROR);

  // Not started: nothing is filled, however long the server runs.
  RunEventsFor(300ms);
  EXPECT_TRUE(capture.blocks.empty());
  EXPECT_EQ(capture.header.dwFlags & WHDR_INQUEUE, WHDR_INQUEUE);

  // Started: the head fills; a reset then hands back the second, partly
  // filled at most, with its own notification after the first.
  ASSERT_EQ(service.Start(handle), MMSYSERR_NOERROR);
  ASSERT_TRUE(capture.WaitForBlocks(1, kPatience)) << "the head buffer filled";
  EXPECT_EQ(capture.partialBlocks, 0);
  EXPECT_EQ(second.dwFlags & WHDR_INQUEUE, WHDR_INQUEUE)
      << "the second buffer, ten seconds long, filled already";
  EXPECT_NE(service.Close(handle), MMSYSERR_NOERROR) << "a buffer is still queued";
  ASSERT_EQ(service.Reset(handle), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunEventsUntil([&] { return capture.strangeMessages == 1; }, kPatience))
      << "the second buffer's notification after the reset";
  const TMessage& returned = capture.window.messages.back();
  EXPECT_EQ(returned.WParam, handle);
  EXPECT_EQ(returned.LParam, reinterpret_cast<std::intptr_t>(&second));
  EXPECT_EQ(second.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  EXPECT_LT(second.dwBytesRecorded, secondBytes);
  EXPECT_EQ(second.dwBytesRecorded % 2, 0U);
  EXPECT_EQ(capture.window.messages.size(), 2U) << "one notification per buffer";

  EXPECT_EQ(service.Close(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(service.Start(handle), MMSYSERR_INVALHANDLE) << "a closed handle names no device";
  EXPECT_EQ(service.Reset(handle), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(service.Close(handle), MMSYSERR_INVALHANDLE);
}

// A source the server suspends sends nothing, but the server says so: the
// device waits however long it lasts, is not taken for lost, and goes on
// when the source resumes. (PipeWire suspends nothing here; it goes on.)
TEST_F(PulseServerTest, SuspendedSourceIsNotToldAsLost) {
  Capture capture(service, 44100);
  ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
  ASSERT_TRUE(capture.Begin());
  capture.wanted = 1'000'000;  // keep requeueing
  ASSERT_TRUE(capture.WaitForBlocks(3, kPatience)) << "blocks before the suspend";
  ASSERT_TRUE(server->Pactl({"suspend-sink", "tarvisk_test", "1"}));
  if (server->Name() == "pulseaudio") {
    ASSERT_TRUE(RunEventsUntil(
        [&] { return server->SourceState("tarvisk_test.monitor") == "SUSPENDED"; }, kPatience))
        << "the source suspended";
  }
  RunEventsFor(4s);  // longer than the silence a lost stream is told after
  EXPECT_EQ(capture.losses, 0) << "a suspended source taken for a lost one";
  ASSERT_TRUE(server->Pactl({"suspend-sink", "tarvisk_test", "0"}));
  const std::size_t blocksAtResume = capture.blocks.size();
  EXPECT_TRUE(capture.WaitForBlocks(blocksAtResume + 3, kPatience)) << "blocks after the resume";
  EXPECT_EQ(capture.losses, 0);

  capture.End();
}

// A started device left without a buffer, as the capture cycle leaves it
// after Stop, stops recording: the server lists its stream corked, and is
// not taken for lost however long it stays so. The next buffer records
// again.
TEST_F(PulseServerTest, DeviceLeftWithoutABufferIsCorkedUntilTheNext) {
  Capture capture(service, 44100);
  ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
  ASSERT_TRUE(capture.Begin());
  // And no buffer after the third.
  ASSERT_TRUE(capture.WaitForBlocks(3, kPatience)) << "the first blocks";
  const auto corked = [&] {
    const auto listing = server->Pactl({"list", "source-outputs"});
    return listing && listing->find("Corked: yes") != std::string::npos;
  };
  EXPECT_TRUE(RunEventsUntil(corked, kPatience)) << "the stream listed corked";
  RunEventsFor(3500ms);  // longer than the silence a lost stream is told after
  EXPECT_EQ(capture.losses, 0) << "a corked stream taken for a silent one";

  ASSERT_EQ(service.AddBuffer(capture.handle, &capture.header, sizeof capture.header),
            MMSYSERR_NOERROR);
  EXPECT_TRUE(capture.WaitForBlocks(6, kPatience)) << "blocks after the buffer";
  EXPECT_TRUE(RunEventsUntil([&] { return !corked(); }, kPatience))
      << "the stream listed recording again";
  EXPECT_EQ(capture.partialBlocks, 0);

  capture.End();
}

// A server of its own per test, since these ones break it.
class PulseTroubleTest : public testing::Test, protected ServerWaits {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ready()) << server.Error();
    ASSERT_TRUE(server.PlayTone(kToneHz, 30));
  }
  void TearDown() override { ServerDied(); }
  PrivatePulse* WatchedServer() override { return &server; }
  PrivatePulse server;
  PulseWaveInService service;
};

// Closing never asks the server anything; a call that must ask it gives up
// at a deadline of its own (2 s) rather than wait until the
// server answers, which here it never would: only this thread thaws it.
TEST_F(PulseTroubleTest, StalledServerCostsABoundedWait) {
  Capture capture(service, 44100);
  ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
  ASSERT_TRUE(capture.Begin());
  ASSERT_TRUE(capture.WaitForBlocks(3, kPatience)) << "blocks before the freeze";

  server.Freeze();
  auto start = Clock::now();
  service.Reset(capture.handle);
  service.UnprepareHeader(capture.handle, &capture.header, sizeof capture.header);
  EXPECT_EQ(service.Close(capture.handle), MMSYSERR_NOERROR);
  const auto closing = Since(start);

  start = Clock::now();
  EXPECT_EQ(service.GetNumDevs(), 0U);
  const auto asking = Since(start);
  HWAVEIN handle = 5;
  const WAVEFORMATEX format = MonoFormat(44100);
  EXPECT_NE(service.Open(&handle, 0, &format, &capture.window, 0, CALLBACK_WINDOW),
            MMSYSERR_NOERROR);
  EXPECT_EQ(handle, 0U);
  const auto opening = Since(start) - asking;
  // An order, not a speed: closing costs less than half of what waiting
  // for the server does, however slow the machine.
  EXPECT_LT(closing, asking / 2) << "close waited on the server; a call that does took "
                                 << asking.count() << " ms";
  EXPECT_LT(asking, kHang) << "listing waited for the server to answer";
  EXPECT_LT(opening, kHang) << "opening waited for the server to answer";

  server.Thaw();
  // The thawed server first works off what queued up while it stood still.
  EXPECT_TRUE(RunEventsUntil([&] { return service.GetNumDevs() == 1U; }, kPatience))
      << "a server that answers again found again";
}

// A stream that stays connected but sends nothing (a frozen server; on
// PipeWire, a stream whose last source went away) is told as lost, once,
// after a few seconds of silence; a stopped device never is.
TEST_F(PulseTroubleTest, SilentStreamIsToldAsLostOnce) {
  Capture capture(service, 44100);
  ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
  ASSERT_TRUE(capture.Begin());
  capture.wanted = 1'000'000;  // keep requeueing
  ASSERT_TRUE(capture.WaitForBlocks(3, kPatience)) << "blocks before the freeze";
  RunEventsFor(1s);
  EXPECT_EQ(capture.losses, 0) << "a stream that sends is not lost";

  server.Freeze();
  const auto start = Clock::now();
  EXPECT_TRUE(RunEventsUntil([&] { return capture.losses == 1; }, kPatience))
      << "the silence told as a loss";
  // Told after 3 s without a sample, counted from the last the window thread
  // saw arrive, which a loaded machine may have seen well before the freeze.
  // Half of that is a margin no scheduling eats, and still tells a loss told
  // at the first quiet moment.
  EXPECT_GE(Since(start), 1500ms) << "told before the stream was silent for long";
  RunEventsFor(1500ms);
  EXPECT_EQ(capture.losses, 1) << "once per device";
  server.Thaw();

  capture.End();
}

TEST_F(PulseTroubleTest, VanishedServerEndsTheBlocksAndNothingHangs) {
  Capture capture(service, 16000);
  ASSERT_EQ(capture.opened, MMSYSERR_NOERROR);
  ASSERT_TRUE(capture.Begin());
  capture.wanted = 1'000'000;  // keep requeueing
  ASSERT_TRUE(capture.WaitForBlocks(3, kPatience)) << "blocks before the end";

  server.Kill();
  EXPECT_TRUE(RunEventsUntil([&] { return capture.losses == 1; }, kPatience)) << "the loss told";
  RunEventsFor(600ms);
  // Samples come into the one queued buffer only: what arrived before the
  // end but after the last block can fill one more, and nothing after it.
  EXPECT_LE(capture.blocks.size(), capture.blocksAtLoss + 1) << "blocks from a vanished server";
  EXPECT_EQ(capture.losses, 1) << "once per device";

  capture.wanted = 0;  // what comes back now stays back
  const std::size_t blocksAtEnd = capture.blocks.size();
  const auto start = Clock::now();
  EXPECT_EQ(service.Reset(capture.handle), MMSYSERR_NOERROR);
  EXPECT_TRUE(RunEventsUntil([&] { return capture.blocks.size() == blocksAtEnd + 1; }, kPatience))
      << "the queued buffer back with its notification";
  EXPECT_EQ(service.UnprepareHeader(capture.handle, &capture.header, sizeof capture.header),
            MMSYSERR_NOERROR);
  EXPECT_EQ(service.Close(capture.handle), MMSYSERR_NOERROR);
  EXPECT_EQ(service.GetNumDevs(), 0U);
  HWAVEIN handle = 5;
  const WAVEFORMATEX format = MonoFormat(16000);
  EXPECT_NE(service.Open(&handle, 0, &format, &capture.window, 0, CALLBACK_WINDOW),
            MMSYSERR_NOERROR);
  EXPECT_EQ(handle, 0U);
  EXPECT_LT(Since(start), kHang) << "a call waited for a server that is gone";
}

}  // namespace
