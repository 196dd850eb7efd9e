// The newest trigger point is found walking backwards from the newest
// complete sweep, so a running screen costs the samples since its last
// trigger point, not the whole stretch; the first one walking forwards from
// searchFrom. Both rest on the same test: the nearest earlier sample outside
// the band arms.
#include "analysis/TriggerSearch.h"

#include <algorithm>

namespace {

// Which side of the band a sample lies on. Falling is rising with the
// comparisons turned round, rather than on negated samples: -32768 has no
// negation in 16 bits. Levels in 64 bits, so no level and margin overflow.
template <TriggerSlope kSlope>
struct Band {
  std::int64_t level;
  std::int64_t armLevel;  // level - margin rising, level + margin falling

  bool Fires(std::int64_t sample) const {
    if constexpr (kSlope == TriggerSlope::Rising) return sample > level;
    return sample < level;
  }
  bool Arms(std::int64_t sample) const {
    if constexpr (kSlope == TriggerSlope::Rising) return sample <= armLevel;
    return sample >= armLevel;
  }
};

// The nearest sample before `end` outside the band.
template <class B>
std::optional<std::size_t> NearestOutside(std::span<const std::int16_t> stretch, std::size_t end,
                                          const B& band) {
  for (std::size_t j = end; j-- > 0;) {
    if (band.Fires(stretch[j]) || band.Arms(stretch[j])) return j;
  }
  return std::nullopt;
}

// The first trigger point in [lo, hi].
template <class B>
std::optional<std::size_t> FirstPoint(std::span<const std::int16_t> stretch, std::size_t lo,
                                      std::size_t hi, const B& band) {
  const std::optional<std::size_t> before = NearestOutside(stretch, lo, band);
  bool armed = before && band.Arms(stretch[*before]);
  for (std::size_t i = lo; i <= hi; ++i) {
    if (band.Fires(stretch[i])) {
      if (armed) return i;
      armed = false;
    } else if (band.Arms(stretch[i])) {
      armed = true;
    }
  }
  return std::nullopt;
}

// The newest trigger point in [lo, hi].
template <class B>
std::optional<std::size_t> NewestPoint(std::span<const std::int16_t> stretch, std::size_t lo,
                                       std::size_t hi, const B& band) {
  std::size_t end = hi + 1;  // candidates lie before end
  for (;;) {
    while (end > lo && !band.Fires(stretch[end - 1])) --end;
    if (end <= lo) return std::nullopt;
    const std::size_t candidate = end - 1;
    const std::optional<std::size_t> before = NearestOutside(stretch, candidate, band);
    if (!before) return std::nullopt;
    if (band.Arms(stretch[*before])) return candidate;
    // Beyond the level too: the next candidate, since the band between
    // holds none.
    end = *before + 1;
  }
}

template <class B>
std::optional<std::size_t> FindPoint(std::span<const std::int16_t> stretch, std::size_t lo,
                                     std::size_t hi, const B& band, SweepChoice choice) {
  return choice == SweepChoice::First ? FirstPoint(stretch, lo, hi, band)
                                      : NewestPoint(stretch, lo, hi, band);
}

}  // namespace

std::size_t SamplesBeforeTrigger(std::size_t shown, std::int32_t positionPercent) {
  // Below 100 % at least the trigger point itself is shown.
  const auto percent = static_cast<std::size_t>(std::clamp(positionPercent, 0, 99));
  return shown * percent / 100;
}

std::optional<Sweep> FindSweep(std::span<const std::int16_t> stretch, std::size_t shown,
                               const TriggerSettings& trigger, std::size_t searchFrom,
                               SweepChoice choice) {
  if (shown == 0 || stretch.size() < shown) return std::nullopt;
  const std::size_t before = SamplesBeforeTrigger(shown, trigger.positionPercent);
  // Trigger points from lo to hi leave a whole sweep inside the stretch.
  const std::size_t lo = std::max(searchFrom, before);
  const std::size_t hi = stretch.size() - (shown - before);
  if (lo > hi) return std::nullopt;
  const std::int64_t level = trigger.level;
  const std::int64_t margin = std::max(trigger.margin, 1);
  const std::optional<std::size_t> point =
      trigger.slope == TriggerSlope::Rising
          ? FindPoint(stretch, lo, hi, Band<TriggerSlope::Rising>{level, level - margin}, choice)
          : FindPoint(stretch, lo, hi, Band<TriggerSlope::Falling>{level, level + margin}, choice);
  if (!point) return std::nullopt;
  return Sweep{*point - before, *point};
}
