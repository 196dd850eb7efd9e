// Where a triggered trace starts: the first upward crossing of the trigger
// level in one contiguous capture, with hysteresis, so a periodic wave is
// drawn at the same phase block after block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct TriggerResult {
  std::size_t start;  // index of the first sample shown
  bool triggered;     // false: no qualifying crossing, start shows the newest samples
};

// capture: one contiguous capture (blocks with gaps between them cannot be
// joined, so the search never looks past it). shown: how many samples the
// screen shows, at most capture.size().
// The trace starts at the first sample i that is above `level` after some
// earlier sample was at or below level - margin; starts are searched only
// where the whole shown stretch fits (i + shown <= capture.size()). Starting
// at the first sample past the crossing puts the true crossing less than one
// column before the trace's start, so successive pictures differ in phase by
// at most one column.
// Without such a crossing (silence, DC, noise that never reaches the margin,
// a period longer than the search) start = capture.size() - shown and
// triggered = false: the screen runs free instead of freezing.
// margin must be at least 1; the hysteresis is what keeps noise riding on
// the level from firing.
TriggerResult FindTrigger(std::span<const std::int16_t> capture, std::size_t shown,
                          std::int32_t level, std::int32_t margin);

// The hysteresis for a gain, in sample units: 5 % of the screen's
// half-height (gainDivisor / 20, about 4.4 of its 88 rows), but never less
// than 4. Noise that shows as a flat line, within about four rows of the zero
// line, never fires; at the highest gains, where a row is a fraction of one
// sample unit, the floor keeps a converter's idle noise and dither of up to
// +-3 units from firing. The 21 gains give 2000, 1000, 500, 250, 125, 75, 50,
// 25, 20, 15, 10, 5 and then 4.
std::int32_t TriggerMargin(std::uint32_t gainDivisor);
