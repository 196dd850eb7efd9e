// The time per screen in samples, and which samples a rolling screen shows.
// Pure functions of plain values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The choices of time per screen, in ms; 0 is the design's screen of
// ScreenWidth samples, whatever the rate.
inline constexpr std::array<std::int32_t, 9> kSpansMs = {0, 10, 20, 50, 100, 200, 500, 1000, 2000};

// Samples a screen of `spanMs` shows at `rateHz`: spanMs * rateHz / 1000
// to the nearest whole sample, halves up (20 ms at 11025/s is 221), so
// the screen is within half a sample of its time; `screenWidth` for 0.
std::size_t SpanSamples(std::int32_t spanMs, std::uint32_t rateHz, std::size_t screenWidth);

// Spans of 500 ms and more roll: without a trigger the screen shows the
// newest samples, new ones entering at the right, at every frame.
bool SpanRolls(std::int32_t spanMs);

// A stretch of the sample history by history index.
struct HistoryStretch {
  std::uint64_t first;  // index of its first sample
  std::size_t count;    // samples
};

// The samples a rolling or free-running screen shows: the newest
// spanSamples of a history whose next index is `total` and which holds the
// newest `held` of them; all it holds while that is fewer, which DrawSpan
// puts at the right of the screen.
HistoryStretch RollPlacement(std::uint64_t total, std::size_t held, std::size_t spanSamples);
