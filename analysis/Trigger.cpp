// One pass over the capture: arm on the low side, fire on the high side.
#include "analysis/Trigger.h"

#include <algorithm>

// Picks the start of the shown stretch: the first sample above level once an earlier one was at or
// below level - margin, else the last start considered. With level 0 and margin 4, -4 then 2
// fires; -3 then 2 does not.
TriggerResult FindTrigger(std::span<const std::int16_t> capture, std::size_t shown,
                          std::int32_t level, std::int32_t margin) {
  const std::size_t lastStart = capture.size() - std::min(shown, capture.size());
  const std::int32_t armLevel = level - margin;
  bool armed = false;
  for (std::size_t i = 0; i <= lastStart; ++i) {
    const std::int32_t sample = capture[i];
    if (armed && sample > level) return {i, true};
    armed = armed || sample <= armLevel;
  }
  return {lastStart, false};
}

std::int32_t TriggerMargin(std::uint32_t gainDivisor) {
  constexpr std::uint32_t kFractionOfHalfScreen = 20;  // 5 %
  constexpr std::uint32_t kFloor = 4;
  // Integer division: 100 gives 5, anything below 100 gives 4.
  return static_cast<std::int32_t>(std::max(gainDivisor / kFractionOfHalfScreen, kFloor));
}
