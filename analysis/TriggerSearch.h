// Where a triggered sweep starts in a stretch of the sample history: the
// trigger point found with a level, a slope and its place on the screen,
// for a screen of any number of samples. Pure: plain values in and out.
//
// A trigger point is a sample beyond the level (above it when rising, below
// it when falling) whose nearest earlier sample outside the hysteresis band
// lies on the far side of the band: at or below level - margin when rising,
// at or above level + margin when falling. The band is (level - margin,
// level] when rising, [level, level + margin) when falling. So noise riding
// on the level fires once per excursion beyond the band, never on every
// wobble; and whether a sample is a trigger point depends only on the
// samples before it, not on where a search starts. A point preceded only by
// samples in the band cannot tell whether it was armed and is no trigger
// point, as at the very start of today's capture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class TriggerSlope : std::uint8_t { Rising, Falling };

struct TriggerSettings {
  // Sample units. A level at or beyond full scale in the slope's direction
  // (32767 and above rising, -32768 and below falling) never fires, nor
  // does one so far the other way that no sample can arm it.
  std::int32_t level = 0;
  TriggerSlope slope = TriggerSlope::Rising;
  // How far along the screen the trigger point stands, in percent: 0 (the
  // first sample shown), 10 or 50; at most 100.
  std::int32_t positionPercent = 0;
  // The hysteresis in sample units (TriggerMargin of the gain); at least 1.
  std::int32_t margin = 4;
};

// A sweep found in a stretch: indices into the stretch searched.
struct Sweep {
  std::size_t start;    // first sample shown
  std::size_t trigger;  // the trigger point, SamplesBeforeTrigger after start
};

// Which sweep a search returns.
enum class SweepChoice : std::uint8_t {
  // The first trigger point at or after searchFrom; if the samples after it
  // do not yet fill the screen, nothing (wait and search again, from the
  // same place, once more samples are held). For single shot, and the
  // design's capture.
  First,
  // The newest trigger point at or after searchFrom whose whole sweep is
  // held: the latest complete triggered picture, as a running scope shows.
  Newest,
};

// Samples shown before the trigger point on a screen of `shown` samples:
// floor(shown * positionPercent / 100).
std::size_t SamplesBeforeTrigger(std::size_t shown, std::int32_t positionPercent);

// Searches `stretch` (contiguous samples, oldest first) for a sweep of
// `shown` samples whose trigger point stands at the settings' position:
// start = trigger - SamplesBeforeTrigger(shown, position), and the samples
// [start, start + shown) all lie in the stretch. Only trigger points at or
// after `searchFrom` count; the samples before it still decide whether a
// later point is armed and may be shown before the trigger. Nothing when no
// trigger point qualifies (silence, DC, noise within the band, a level
// beyond full scale), or, choosing First, when the first one's sweep is not
// complete yet.
//
// Running, a caller passes each frame the newest samples held (at least two
// screens, so that the pre-trigger part and the arming are there) with
// searchFrom just past the trigger point it showed last, and chooses Newest;
// single shot passes searchFrom at the moment it was armed and chooses
// First. With level 0, rising, position 0 and First from 0, the result is
// FindTrigger's (Trigger.h) whenever that one finds a crossing.
std::optional<Sweep> FindSweep(std::span<const std::int16_t> stretch, std::size_t shown,
                               const TriggerSettings& trigger, std::size_t searchFrom,
                               SweepChoice choice);
