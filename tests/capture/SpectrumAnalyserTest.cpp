// The analyser alone, fed blocks and a history as the block handler feeds
// them: how often it updates at every rate and length, and what restarts
// its averaging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "capture/SpectrumAnalyser.h"
#include "platform/wavein/SampleHistory.h"

namespace {

constexpr std::uint32_t kRates[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};

// Blocks of a sine played into a history, handed to an analyser one by one.
class Feed {
 public:
  Feed(std::uint32_t rateHz, std::size_t blockSamples, double hz, double amplitude)
      : rateHz_(rateHz), block_(blockSamples), hz_(hz), amplitude_(amplitude) {}

  // Plays the next block; true when the analyser updated.
  bool Next(SpectrumAnalyser& analyser, const AnalysisBasis& basis) {
    for (std::size_t i = 0; i < block_.size(); ++i, ++sample_) {
      block_[i] = static_cast<std::int16_t>(
          std::lround(amplitude_ * std::sin(2 * std::numbers::pi * hz_ * sample_ / rateHz_)));
    }
    history.Append(block_);
    AnalysedBlock block;
    block.newest = std::span<const std::int16_t>(block_).last(256);
    block.captured = block_.size();
    block.history = &history;
    block.end = history.Total();
    return analyser.Take(basis, block);
  }
  void SetAmplitude(double amplitude) { amplitude_ = amplitude; }

  SampleHistory history;

 private:
  std::uint32_t rateHz_;
  std::vector<std::int16_t> block_;
  double hz_;
  double amplitude_;
  std::uint64_t sample_ = 0;
};

// One second of blocks: at least 20 updates at every length and rate, and
// never more samples between two updates than a window holds. While the
// trigger doubles the block, the handler sees fewer than 20 blocks a
// second below 11025/s; every block then updates.
TEST(SpectrumAnalyserTest, UpdatesTwentyTimesASecondWithEverySampleInAWindow) {
  for (const std::size_t blockSamples : {256u, 512u}) {
    for (const std::uint32_t rate : kRates) {
      for (std::uint8_t length = 0; length < kLengthChoices.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "block " << blockSamples << ", rate " << rate
                                        << ", length " << kLengthChoices[length]);
        SpectrumAnalyser analyser;
        analyser.Choose({0, length, 0, 0});
        Feed feed(rate, blockSamples, 1000, 10000);
        const std::size_t blocks = rate / blockSamples;
        std::size_t since = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
          since += blockSamples;
          if (feed.Next(analyser, {rate, "", 1})) {
            if (b > 0) {
              EXPECT_LE(since, std::max(kLengthChoices[length], blockSamples));
            }
            since = 0;
          }
        }
        if (rate / blockSamples >= SpectrumAnalyser::kUpdatesPerSecond) {
          EXPECT_GE(analyser.Updates(), SpectrumAnalyser::kUpdatesPerSecond);
        } else {
          EXPECT_EQ(analyser.Updates(), blocks);
        }
      }
    }
  }
}

// With a 5 s average, a tone that falls 40 dB still shows near its old
// level; a change of the rate, the source, the device (every Start opens it
// afresh), a setting or a restart makes the next update show the new level.
TEST(SpectrumAnalyserTest, AveragingRestartsWhenTheAnalysisChanges) {
  const AnalysisBasis basis{32000, "mic", 7};
  struct Change {
    const char* name;
    AnalysisBasis basis;
    bool choose;
    bool restart;
  };
  const Change changes[] = {
      {"nothing", basis, false, false},
      {"rate", {22050, "mic", 7}, false, false},
      {"source", {32000, "line", 7}, false, false},
      {"device", {32000, "mic", 8}, false, false},
      {"setting", basis, true, false},
      {"restart", basis, false, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    SpectrumAnalyser analyser;
    analyser.Choose({1, 2, 0, 3});
    Feed feed(32000, 256, 1000, 16384);
    for (int b = 0; b < 100; ++b) feed.Next(analyser, basis);
    const std::span<const double> before = analyser.ColumnLevels();
    const double loud = *std::max_element(before.begin(), before.end());
    EXPECT_NEAR(loud, -6.0, 1.5);

    feed.SetAmplitude(164);  // -46 dBFS
    for (int b = 0; b < 16; ++b) feed.Next(analyser, basis);
    if (change.choose) analyser.Choose({1, 2, 0, 2});
    if (change.restart) analyser.Restart();
    bool updated = feed.Next(analyser, change.basis);
    if (std::string(change.name) == "nothing") {
      while (!updated) updated = feed.Next(analyser, change.basis);
    }
    ASSERT_TRUE(updated) << "a new analysis updates at once";
    const std::span<const double> after = analyser.ColumnLevels();
    const double shown = *std::max_element(after.begin(), after.end());
    for (const double level : after) ASSERT_FALSE(std::isnan(level));
    if (std::string(change.name) == "nothing") {
      EXPECT_GT(shown, -10.0) << "0.14 s of a 5 s average";
    } else {
      EXPECT_NEAR(shown, -46.0, 1.5);
    }
  }
}

// Until the history holds a whole window since its restart, the window
// spans what it holds, so a tone reads its level from the first update;
// without a history, the long lengths take the block alone.
TEST(SpectrumAnalyserTest, AShortHistoryReadsTheToneAtItsLevel) {
  for (const bool withHistory : {true, false}) {
    SCOPED_TRACE(withHistory ? "history" : "none");
    SpectrumAnalyser analyser;
    analyser.Choose({2, 4, 0, 0});
    Feed feed(44100, 256, 1000, 16384);
    for (int b = 0; b < 40; ++b) {
      if (!withHistory) feed.history.Restart();
      ASSERT_TRUE(feed.Next(analyser, {44100, "", 1}) || b > 0);
      const std::span<const double> levels = analyser.ColumnLevels();
      ASSERT_EQ(levels.size(), 256u);
      EXPECT_NEAR(*std::max_element(levels.begin(), levels.end()), -6.0, 1.0) << "block " << b;
    }
  }
}

}  // namespace
