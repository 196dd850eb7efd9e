// The ring of recent samples against an oracle that keeps every sample ever
// appended: what is held, what a copy from an index or of the newest gives,
// across wrap-arounds, appends longer than the ring, partial availability
// and restarts. Guard samples around every copy catch a write past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/wavein/SampleHistory.h"

namespace {

constexpr std::int16_t kGuard = 0x5A5A;
constexpr std::size_t kGuards = 4;

// Every sample appended since the restart, and the ring's rules spelt out.
struct Oracle {
  std::size_t capacity;
  std::vector<std::int16_t> all;

  std::size_t Held() const { return std::min(all.size(), capacity); }
  std::vector<std::int16_t> From(std::uint64_t first, std::size_t count) const {
    if (first < all.size() - Held() || first >= all.size()) return {};
    const auto end = std::min<std::uint64_t>(all.size(), first + count);
    return {all.begin() + static_cast<std::ptrdiff_t>(first),
            all.begin() + static_cast<std::ptrdiff_t>(end)};
  }
  std::vector<std::int16_t> Latest(std::size_t count) const {
    const std::size_t held = std::min(count, Held());
    std::vector<std::int16_t> out(count - held, 0);
    out.insert(out.end(), all.end() - static_cast<std::ptrdiff_t>(held), all.end());
    return out;
  }
};

// A copy into `count` samples with guards either side: what was copied,
// the count returned, and whether the guards survived.
struct Copy {
  std::size_t returned;
  std::vector<std::int16_t> samples;
  bool guardsIntact;
};

template <typename CopyCall>
Copy Guarded(std::size_t count, CopyCall call) {
  std::vector<std::int16_t> buffer(count + 2 * kGuards, kGuard);
  const std::size_t returned = call(std::span(buffer).subspan(kGuards, count));
  const auto inner = buffer.begin() + static_cast<std::ptrdiff_t>(kGuards);
  const bool intact =
      std::all_of(buffer.begin(), inner, [](std::int16_t s) { return s == kGuard; }) &&
      std::all_of(inner + static_cast<std::ptrdiff_t>(count), buffer.end(),
                  [](std::int16_t s) { return s == kGuard; });
  return {returned, {inner, inner + static_cast<std::ptrdiff_t>(count)}, intact};
}

// Samples whose value tells their index, so a misplaced one shows.
std::vector<std::int16_t> Numbered(std::uint64_t firstIndex, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>((firstIndex + i) * 7 + 1);
  }
  return samples;
}

void ExpectMatches(const SampleHistory& history, const Oracle& oracle, std::uint64_t first,
                   std::size_t count) {
  const Copy from = Guarded(count, [&](auto out) { return history.CopyFrom(first, out); });
  const std::vector<std::int16_t> expected = oracle.From(first, count);
  EXPECT_EQ(from.returned, expected.size()) << "CopyFrom(" << first << ", " << count << ")";
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), from.samples.begin()))
      << "CopyFrom(" << first << ", " << count << ")";
  EXPECT_TRUE(from.guardsIntact) << "CopyFrom(" << first << ", " << count << ")";

  const Copy latest = Guarded(count, [&](auto out) { return history.CopyLatest(out); });
  EXPECT_EQ(latest.returned, std::min(count, oracle.Held())) << "CopyLatest(" << count << ")";
  EXPECT_EQ(latest.samples, oracle.Latest(count)) << "CopyLatest(" << count << ")";
  EXPECT_TRUE(latest.guardsIntact) << "CopyLatest(" << count << ")";
}

struct Case {
  const char* name;
  std::size_t capacity;
  std::vector<std::size_t> appends;  // lengths, in order
  std::uint64_t first;               // CopyFrom's start
  std::size_t count;                 // both copies' length
};

TEST(SampleHistoryTest, CopiesMatchTheOracle) {
  const Case cases[] = {
      {"empty", 8, {}, 0, 4},
      {"all held, from the start", 8, {5}, 0, 5},
      {"asks past the newest", 8, {5}, 3, 6},
      {"not yet appended", 8, {5}, 5, 2},
      {"the ring exactly full", 8, {8}, 0, 8},
      {"wrapped, from the oldest held", 8, {6, 5}, 3, 8},
      {"wrapped, the copy crosses the ring's end", 8, {6, 5}, 6, 4},
      {"scrolled out", 8, {6, 5}, 2, 3},
      {"one append longer than the ring", 8, {21}, 13, 8},
      {"longer than the ring, then more", 8, {21, 3}, 16, 8},
      {"many small appends, many wraps", 5, {1, 2, 3, 4, 1, 2, 3, 4, 1}, 17, 4},
      {"latest longer than held", 8, {3}, 0, 12},
      {"latest longer than the ring", 8, {19}, 11, 12},
      {"nothing asked", 8, {4}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleHistory history(c.capacity);
    Oracle oracle{c.capacity, {}};
    for (std::size_t length : c.appends) {
      const std::vector<std::int16_t> samples = Numbered(oracle.all.size(), length);
      history.Append(samples);
      oracle.all.insert(oracle.all.end(), samples.begin(), samples.end());
    }
    EXPECT_EQ(history.Total(), oracle.all.size());
    EXPECT_EQ(history.Size(), oracle.Held());
    EXPECT_EQ(history.Capacity(), c.capacity);
    ExpectMatches(history, oracle, c.first, c.count);
  }
}

TEST(SampleHistoryTest, SeededAppendsAndCopiesMatchTheOracle) {
  std::mt19937 random(21);
  SampleHistory history(1000);
  Oracle oracle{1000, {}};
  std::uniform_int_distribution<std::size_t> length(0, 1500);
  for (int step = 0; step < 400; ++step) {
    const std::vector<std::int16_t> samples = Numbered(oracle.all.size(), length(random) / 3);
    history.Append(samples);
    oracle.all.insert(oracle.all.end(), samples.begin(), samples.end());
    // Anywhere from before the oldest held to past the newest.
    const std::uint64_t total = oracle.all.size();
    std::uniform_int_distribution<std::uint64_t> first(total > 1200 ? total - 1200 : 0, total + 10);
    ExpectMatches(history, oracle, first(random), length(random));
    if (testing::Test::HasFailure()) FAIL() << "at step " << step;
  }
}

TEST(SampleHistoryTest, RestartForgetsSamplesAndLosses) {
  SampleHistory history(16);
  history.Append(Numbered(0, 40));
  history.NoteLost(3);
  history.NoteLost(2);
  EXPECT_EQ(history.Lost(), 5U);
  history.Restart();
  EXPECT_EQ(history.Total(), 0U);
  EXPECT_EQ(history.Lost(), 0U);
  EXPECT_EQ(history.Size(), 0U);
  // Nothing of the stream before shows, in either copy.
  Oracle oracle{16, {}};
  ExpectMatches(history, oracle, 0, 8);
  const std::vector<std::int16_t> fresh = Numbered(1000, 5);
  history.Append(fresh);
  oracle.all = fresh;
  EXPECT_EQ(history.Total(), 5U);
  ExpectMatches(history, oracle, 0, 16);
  ExpectMatches(history, oracle, 2, 2);
}

TEST(SampleHistoryTest, HoldsTheLongestTransformAndASecondBeside) {
  const SampleHistory history;
  EXPECT_GE(history.Capacity(), 65536U + 44100U);
  EXPECT_GE(history.Capacity(), 2U * 2U * 44100U) << "a 2 s span and as much before it";
}

}  // namespace
