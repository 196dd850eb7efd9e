// Every sample a device's input delivers reaches its history, on a loaded
// machine. At every rate of the time base at once, each device records the
// monitor of a sink of its own rate, into which known samples are played,
// through the capture cycle's one re-queued buffer, while the window
// thread stalls now and then and busy threads load the processors. The
// history, read out as it grows, is sample for sample what another client
// recording the same source heard, for more than 10 s, with nothing lost;
// and what was played (on PipeWire, all but what its sink itself dropped);
// each block is the run of the history its index names. A device's
// history restarts rather than join two stretches: at a Start after a
// Stop, and at a buffer after the stream was corked for want of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/wavein/SampleHistory.h"
#include "tests/platform/wavein/LiveCapture.h"
#include "tests/support/Poll.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ServerWaits.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr DWORD kRatesHz[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};
constexpr int kComparedSeconds = 10;
constexpr int kPlayedSeconds = 30;  // longer than the test waits

// Seeded noise that is never 0: a 0 in a history is the sink's own
// silence, never a sample played.
std::vector<std::int16_t> Played(DWORD rateHz) {
  std::mt19937 random(rateHz);
  std::uniform_int_distribution<int> level(500, 30000);
  std::bernoulli_distribution negative;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rateHz) * kPlayedSeconds);
  for (std::int16_t& sample : samples) {
    sample = static_cast<std::int16_t>(negative(random) ? -level(random) : level(random));
  }
  return samples;
}

// Where a history lies in a longer run of samples (what was played, or
// what a witness recorded from the same source): every sample of it that
// the run covers is the run's in its place, from the history's first sound
// on (what comes before is silence), or the first that is not.
struct Stretch {
  bool found = false;        // some 16 samples of its sound were found in the run
  std::ptrdiff_t start = 0;  // the run's index of the history's first sample
  std::size_t compared = 0;  // samples equal, where the run covers the history
  bool stray = false;        // one was not, at strayAt
  std::size_t strayAt = 0;
};

Stretch Locate(const std::vector<std::int16_t>& history, const std::vector<std::int16_t>& run) {
  constexpr std::ptrdiff_t kKey = 16;
  // A witness may have begun after the history: the first sound of the
  // history need not be in it, a later one is.
  constexpr std::ptrdiff_t kStep = 1024;
  Stretch stretch;
  const std::ptrdiff_t sound =
      std::ranges::find_if(history, [](std::int16_t s) { return s != 0; }) - history.begin();
  for (std::ptrdiff_t key = sound; key + kKey <= std::ssize(history) && !stretch.found;
       key += kStep) {
    const auto first = history.begin() + key;
    const auto found = std::search(run.begin(), run.end(), first, first + kKey);
    stretch.found = found != run.end();
    stretch.start = (found - run.begin()) - key;
  }
  if (!stretch.found) return stretch;
  for (std::ptrdiff_t i = std::max(sound, -stretch.start);
       i < std::ssize(history) && stretch.start + i < std::ssize(run); ++i) {
    if (history[static_cast<std::size_t>(i)] != run[static_cast<std::size_t>(stretch.start + i)]) {
      stretch.stray = true;
      stretch.strayAt = static_cast<std::size_t>(i);
      break;
    }
    ++stretch.compared;
  }
  return stretch;
}

// The samples that are not 0: what was played, where silence was the
// server's.
std::vector<std::int16_t> Sound(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> sound;
  std::ranges::copy_if(samples, std::back_inserter(sound), [](std::int16_t s) { return s != 0; });
  return sound;
}

// How the sound of a history compares with the sound a witness heard
// from the same source. Silence is left out of both: PipeWire, on a loaded
// machine, renders a quantum of silence when its graph misses a cycle, and
// then one client may be sent that silence and another nothing. Worse, it
// may send one client a quantum of sound it never sends the other: those
// show as short runs one side has and the other lacks. What was played is
// never 0, so any sample out of place shows.
struct Hearing {
  bool found = false;               // some of the history's sound is the witness's
  std::ptrdiff_t start = 0;         // the witness's sound index of the history's first
  std::size_t matched = 0;          // samples of the history's sound equal to the witness's
  std::vector<std::size_t> missed;  // lengths of runs the witness has and the history lacks
  std::vector<std::size_t> extra;   // and of runs the history has and the witness lacks
  bool stray = false;               // a sample neither, at strayAt of the history's sound
  std::size_t strayAt = 0;
  std::size_t strayAtWitness = 0;    // where the witness's sound stood then
  std::size_t ours = 0, theirs = 0;  // samples of sound in each
};

// The longest run one client may be sent and another not: PipeWire's
// largest quantum here.
constexpr std::size_t kLongestDrop = 2048;
// At most this many such runs in a history: a few a second.
constexpr std::size_t kMostDrops = 40;

// Where the history and the witness agree again after they part, each
// within kLongestDrop: how many samples of the history's sound from `i` on,
// and of the witness's from `j` on, come before 16 in a row that both have.
std::optional<std::pair<std::size_t, std::size_t>> Rejoin(const std::vector<std::int16_t>& ours,
                                                          std::size_t i,
                                                          const std::vector<std::int16_t>& theirs,
                                                          std::size_t j) {
  constexpr std::size_t kKey = 16;
  const auto from = theirs.begin() + static_cast<std::ptrdiff_t>(j);
  const auto to = theirs.begin() +
                  static_cast<std::ptrdiff_t>(std::min(theirs.size(), j + kLongestDrop + kKey));
  for (std::size_t a = 0; a <= kLongestDrop && i + a + kKey <= ours.size(); ++a) {
    const auto key = ours.begin() + static_cast<std::ptrdiff_t>(i + a);
    const auto found = std::search(from, to, key, key + kKey);
    if (found != to) return std::pair{a, static_cast<std::size_t>(found - from)};
  }
  return std::nullopt;
}

Hearing Heard(const std::vector<std::int16_t>& history, const std::vector<std::int16_t>& witness) {
  const std::vector<std::int16_t> ours = Sound(history), theirs = Sound(witness);
  const Stretch located = Locate(ours, theirs);
  Hearing hearing;
  hearing.ours = ours.size();
  hearing.theirs = theirs.size();
  hearing.found = located.found;
  hearing.start = located.start;
  if (!located.found) return hearing;
  std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, -located.start));
  std::size_t j = static_cast<std::size_t>(located.start + static_cast<std::ptrdiff_t>(i));
  while (i + 16 <= ours.size() && j + 16 <= theirs.size()) {
    if (ours[i] == theirs[j]) {
      ++hearing.matched;
      ++i;
      ++j;
    } else if (const auto rejoin = Rejoin(ours, i, theirs, j)) {
      const auto [extra, missed] = *rejoin;
      if (extra > 0) hearing.extra.push_back(extra);
      if (missed > 0) hearing.missed.push_back(missed);
      i += extra;
      j += missed;
    } else {
      hearing.stray = true;
      hearing.strayAt = i;
      hearing.strayAtWitness = j;
      break;
    }
  }
  return hearing;
}

// Samples of `history` that lie in runs of at least 16 of what was played,
// in the order played: all of it but silence where PipeWire, on a loaded
// machine, rendered a quantum of silence in place of what its player sent
// too late, or skipped some of what was played as a new stream joined.
std::size_t PlayedInOrder(const std::vector<std::int16_t>& history,
                          const std::vector<std::int16_t>& played) {
  constexpr std::size_t kKey = 16;
  std::size_t inOrder = 0;
  auto from = played.begin();
  for (std::size_t i = 0; i + kKey <= history.size();) {
    const auto key = history.begin() + static_cast<std::ptrdiff_t>(i);
    const auto found =
        history[i] == 0 ? played.end() : std::search(from, played.end(), key, key + kKey);
    if (found == played.end()) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    while (i + length < history.size() &&
           found + static_cast<std::ptrdiff_t>(length) != played.end() &&
           history[i + length] == found[static_cast<std::ptrdiff_t>(length)]) {
      ++length;
    }
    inOrder += length;
    i += length;
    from = found + static_cast<std::ptrdiff_t>(length);
  }
  return inOrder;
}

// A device's history, copied out as it grows.
struct HistoryReader {
  // Takes what came since the last call; notes when some of it had already
  // left the ring, or the history restarted.
  void Catch(const SampleHistory& history) {
    if (history.Total() < read) {
      restarted = true;
      return;
    }
    fellBehind = fellBehind || history.Total() - read > history.Size();
    const std::size_t count = static_cast<std::size_t>(history.Total() - read);
    const std::size_t before = samples.size();
    samples.resize(before + count);
    samples.resize(before + history.CopyFrom(read, std::span(samples).subspan(before)));
    read = history.Total();
  }

  std::vector<std::int16_t> samples;
  std::uint64_t read = 0;
  bool fellBehind = false;
  bool restarted = false;
};

PulseWaveInService& Choosing(PulseWaveInService& service, const std::string& source) {
  service.SetChosen(source);
  return service;
}

// A device recording the monitor of the sink named, its blocks checked
// against its history.
struct RecordedDevice {
  RecordedDevice(PulseWaveInService& service, const std::string& sink, DWORD rateHz)
      : capture(Choosing(service, sink + ".monitor"), rateHz) {
    capture.onBlock = [this] { CheckBlock(); };
  }

  const SampleHistory& History() const { return *capture.service.History(capture.handle); }

  void CheckBlock() {
    const auto index = capture.service.HistoryIndex(capture.handle, &capture.header);
    if (!index) {
      ++blocksWithoutIndex;
      return;
    }
    const std::size_t recorded = capture.header.dwBytesRecorded / sizeof(std::int16_t);
    std::array<std::int16_t, kBlockSamples> run{};
    const std::size_t copied = History().CopyFrom(*index, std::span(run).first(recorded));
    blocksOffTheHistory += copied != recorded || !std::equal(run.begin(), run.begin() + recorded,
                                                             capture.samples.begin());
  }

  Capture capture;
  HistoryReader reader;
  int blocksWithoutIndex = 0;
  int blocksOffTheHistory = 0;
  std::uint64_t lost = 0;  // the history's, as the device closed
};

// Processors kept busy while it lives.
class BusyThreads {
 public:
  explicit BusyThreads(int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyThreads() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The window thread busy elsewhere: for `stall` every `period`, it handles
// no event, so no buffer is queued again and no sample is collected.
class WindowStalls {
 public:
  WindowStalls(std::chrono::milliseconds period, std::chrono::milliseconds stall)
      : period_(period), stall_(stall), next_(Clock::now() + period) {}
  void Tick() {
    if (Clock::now() < next_) return;
    const auto until = Clock::now() + stall_;
    while (Clock::now() < until) {
    }
    next_ = Clock::now() + period_;
  }

 private:
  std::chrono::milliseconds period_, stall_;
  Clock::time_point next_;
};

class PulseHistoryTest : public testing::Test, protected ServerWaits {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Ready()) << server.Error(); }
  void TearDown() override { ServerDied(); }
  PrivatePulse* WatchedServer() override { return &server; }

  PrivatePulse server;
  PulseWaveInService service;
};

// On pulseaudio every client is sent the same: the history's sound is one
// run of the witness's. PipeWire now and then sends one client a quantum
// that it does not send the other.
void ExpectHeard(const Hearing& heard, std::size_t leastMatched, const PrivatePulse& server) {
  EXPECT_TRUE(heard.found) << "the history's sound, in the witness's recording";
  EXPECT_FALSE(heard.stray) << "sample " << heard.strayAt << " of the history's " << heard.ours
                            << " of sound is not the witness's in its place, nor do they agree "
                            << "again within " << kLongestDrop << " samples; the witness stood at "
                            << heard.strayAtWitness << " of " << heard.theirs;
  EXPECT_GE(heard.matched, leastMatched);
  if (server.Name() == "pulseaudio") {
    EXPECT_TRUE(heard.missed.empty() && heard.extra.empty())
        << heard.missed.size() << " runs the history lacks, " << heard.extra.size()
        << " the witness lacks";
  } else {
    EXPECT_LE(heard.missed.size() + heard.extra.size(), kMostDrops);
  }
}

std::string SinkOfRate(DWORD rateHz) { return "rate" + std::to_string(rateHz); }

// Waits until every witness has begun, so each begins before the history
// it is to witness.
bool WitnessesBegin(const PrivatePulse& server, const std::vector<std::string>& sources) {
  return RunEventsUntil(
      [&] {
        return std::ranges::all_of(
            sources, [&](const std::string& source) { return server.RecordedSamples(source) > 0; });
      },
      20s);
}

TEST_F(PulseHistoryTest, HistoryIsWhatWasPlayedAtEveryRateAtOnce) {
  ASSERT_TRUE(server.ForceGraphRate(0)) << "the graphs left to their sinks' rates";
  std::vector<std::vector<std::int16_t>> played;
  std::vector<std::string> monitors;
  for (const DWORD rateHz : kRatesHz) {
    const std::string sink = SinkOfRate(rateHz);
    ASSERT_TRUE(server.AddSink(sink, sink, "", static_cast<int>(rateHz))) << sink;
    played.push_back(Played(rateHz));
    ASSERT_TRUE(server.PlaySamplesInto(sink, static_cast<int>(rateHz), played.back())) << sink;
    monitors.push_back(sink + ".monitor");
    ASSERT_TRUE(server.RecordFrom(monitors.back(), static_cast<int>(rateHz))) << sink;
  }
  ASSERT_TRUE(WitnessesBegin(server, monitors)) << "every witness recording";
  std::vector<std::unique_ptr<RecordedDevice>> devices;
  for (const DWORD rateHz : kRatesHz) {
    devices.push_back(std::make_unique<RecordedDevice>(service, SinkOfRate(rateHz), rateHz));
    ASSERT_EQ(devices.back()->capture.opened, MMSYSERR_NOERROR) << rateHz;
  }
  for (auto& device : devices) {
    device->capture.wanted = SIZE_MAX;
    ASSERT_TRUE(device->capture.Begin());
  }

  const auto start = Clock::now();
  bool enough = false;
  {
    const BusyThreads load(2);
    WindowStalls stalls(900ms, 300ms);
    // A little more than compared: the witness may end a little earlier.
    enough = RunEventsUntil(
        [&] {
          stalls.Tick();
          bool all = true;
          for (std::size_t d = 0; d < devices.size(); ++d) {
            RecordedDevice& device = *devices[d];
            device.reader.Catch(device.History());
            all = all && device.reader.samples.size() >= kRatesHz[d] * (kComparedSeconds + 1);
          }
          return all;
        },
        40s);
  }
  RecordProperty("capture_seconds",
                 std::to_string(std::chrono::duration<double>(Clock::now() - start).count()));
  EXPECT_TRUE(enough) << "histories of " << kComparedSeconds + 1 << " s at every rate";
  for (auto& device : devices) {
    device->reader.Catch(device->History());
    device->lost = device->History().Lost();
    device->capture.End();
  }

  for (std::size_t d = 0; d < devices.size(); ++d) {
    const RecordedDevice& device = *devices[d];
    const DWORD rateHz = kRatesHz[d];
    SCOPED_TRACE("at " + std::to_string(rateHz) + " samples/s");
    EXPECT_EQ(device.lost, 0U);
    EXPECT_FALSE(device.reader.fellBehind) << "the test read the history too late";
    EXPECT_FALSE(device.reader.restarted);
    EXPECT_EQ(device.capture.losses, 0);
    EXPECT_EQ(device.capture.partialBlocks, 0);
    EXPECT_GT(device.capture.blocks.size(), 10U);
    EXPECT_EQ(device.blocksWithoutIndex, 0);
    EXPECT_EQ(device.blocksOffTheHistory, 0) << "blocks that are not the run their index names";

    // What the server delivered, as another client heard it.
    const std::vector<std::int16_t>& history = device.reader.samples;
    const Hearing heard = Heard(history, server.Recording(SinkOfRate(rateHz) + ".monitor"));
    ExpectHeard(heard, std::size_t{rateHz} * kComparedSeconds / 4 * 3, server);
    RecordProperty("runs_one_client_lacks_" + std::to_string(rateHz),
                   std::to_string(heard.missed.size() + heard.extra.size()));

    // What was played: all of it, every sample in its place, on
    // pulseaudio. PipeWire on a loaded machine drops some of it on the way
    // to the sink or silences it, which the witness heard the same.
    const std::size_t inOrder = PlayedInOrder(history, played[d]);
    RecordProperty("not_played_" + std::to_string(rateHz),
                   std::to_string(history.size() - inOrder));
    if (server.Name() == "pulseaudio") {
      const Stretch exact = Locate(history, played[d]);
      EXPECT_TRUE(exact.found && !exact.stray && exact.start >= 0)
          << "sample " << exact.strayAt << " is not the one played in its place";
      EXPECT_GE(exact.compared, std::size_t{rateHz} * kComparedSeconds);
    } else {
      EXPECT_GE(inOrder, history.size() / 4 * 3) << "samples of the history played, in order";
    }
  }
}

// One device at 44100 recording known samples, beside a witness, for the
// restarts; one server for the suite.
class PulseHistoryRestartTest : public testing::Test, protected ServerWaits {
 protected:
  static void SetUpTestSuite() { server = new PrivatePulse; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->Ready()) << server->Error();
    ASSERT_TRUE(server->PlaySamplesInto("tarvisk_test", 44100, Played(44100)));
    ASSERT_TRUE(server->RecordFrom("tarvisk_test.monitor", 44100));
    ASSERT_TRUE(WitnessesBegin(*server, {"tarvisk_test.monitor"})) << "the witness recording";
    device = std::make_unique<RecordedDevice>(service, "tarvisk_test", 44100);
    ASSERT_EQ(device->capture.opened, MMSYSERR_NOERROR);
    ASSERT_TRUE(device->capture.Begin());
  }
  void TearDown() override {
    if (device) device->capture.End();
    ServerDied();
  }
  PrivatePulse* WatchedServer() override { return server; }

  // Runs until the history holds `samples` or more, read out as it grows.
  bool Record(std::size_t samples) {
    return RunEventsUntil(
        [&] {
          device->reader.Catch(device->History());
          return device->reader.samples.size() >= samples;
        },
        10s);
  }

  // The history as it stands, taken out for comparing later.
  std::vector<std::int16_t> TakeStretch() {
    device->reader.Catch(device->History());
    EXPECT_EQ(device->History().Lost(), 0U);
    EXPECT_FALSE(device->reader.fellBehind);
    return std::exchange(device->reader, HistoryReader{}).samples;
  }

  // Each stretch's sound is one run of what the witness heard, the second
  // beginning more than `gap` samples of sound after the first ends.
  void ExpectTwoStretches(const std::vector<std::int16_t>& first,
                          const std::vector<std::int16_t>& second, std::size_t gap) {
    const std::vector<std::int16_t> witness = server->Recording("tarvisk_test.monitor");
    const Hearing before = Heard(first, witness);
    const Hearing after = Heard(second, witness);
    ExpectHeard(before, 8000, *server);
    ExpectHeard(after, 8000, *server);
    EXPECT_GT(after.start,
              before.start + std::ssize(Sound(first)) + static_cast<std::ptrdiff_t>(gap))
        << "the second history begins before the first one's end and the gap";
  }

  static inline PrivatePulse* server = nullptr;
  PulseWaveInService service;
  std::unique_ptr<RecordedDevice> device;
};

TEST_F(PulseHistoryRestartTest, StartAfterStopBeginsAFreshHistory) {
  Capture& capture = device->capture;
  capture.wanted = SIZE_MAX;
  ASSERT_TRUE(Record(22050)) << "half a second of samples";
  ASSERT_EQ(service.Stop(capture.handle), MMSYSERR_NOERROR);
  const std::vector<std::int16_t> first = TakeStretch();
  RunEventsFor(300ms);
  EXPECT_EQ(device->History().Total(), first.size()) << "samples taken while stopped";

  // Stop handed back the partly filled buffer, which was queued again.
  ASSERT_EQ(service.Start(capture.handle), MMSYSERR_NOERROR);
  EXPECT_EQ(device->History().Total(), 0U) << "the history did not restart";
  ASSERT_TRUE(Record(22050));
  ExpectTwoStretches(first, TakeStretch(), 44100 / 10);
}

TEST_F(PulseHistoryRestartTest, BufferAfterTheCorkBeginsAFreshHistory) {
  Capture& capture = device->capture;
  ASSERT_TRUE(capture.WaitForBlocks(20, 5s));  // and no buffer after the twentieth
  const auto corked = [&] {
    const auto listing = server->Pactl({"list", "source-outputs"});
    return listing && listing->find("Corked: yes") != std::string::npos;
  };
  // Two checks a quarter second apart that find no buffer queued, then the
  // server's answer to a pactl started afresh for each look: seconds on a
  // loaded machine.
  ASSERT_TRUE(RunEventsUntil(corked, kPatience))
      << "the stream corked, in pactl's list of source outputs";
  const std::vector<std::int16_t> first = TakeStretch();
  RunEventsFor(300ms);

  ASSERT_EQ(service.AddBuffer(capture.handle, &capture.header, sizeof capture.header),
            MMSYSERR_NOERROR);
  EXPECT_EQ(device->History().Total(), 0U) << "the history did not restart";
  capture.wanted = SIZE_MAX;
  ASSERT_TRUE(Record(22050));
  ExpectTwoStretches(first, TakeStretch(), 44100 / 10);
}

}  // namespace
