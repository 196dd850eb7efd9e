// The oscilloscope's time base and trigger beyond the design's screen: the
// time per screen, the trigger's level, slope, position and mode, the
// single shot's state and the picture last made. The block handler tells it
// of every block and it picks the samples to show from the device's
// history; the drawing draws them. Plain C++ on the window's thread: it
// reads no program-wide state, everything comes in as arguments.
//
// At the design's screen with the trigger off, or on with every trigger
// setting at its default, the design's capture is shown as it always was
// (InUse is false): those pictures stay the design's to the last pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/TriggerSearch.h"
#include "platform/canvas/Canvas.h"

class SampleHistory;

enum class TriggerMode : std::uint8_t {
  Auto,    // runs free after two screens without a trigger
  Normal,  // waits, keeping the last triggered picture
  Single,  // the first trigger after arming is shown, then capture stops
};

// The trigger point's places on the screen, in percent.
inline constexpr std::array<std::int32_t, 3> kTriggerPositions = {0, 10, 50};

// The user's choices, each stored once: positions in the lists of choices
// (kSpansMs, TriggerSlope, kTriggerPositions, TriggerMode) and the level.
struct ScopeSettings {
  std::uint8_t span = 0;
  std::uint8_t slope = 0;
  std::uint8_t position = 0;
  std::uint8_t mode = 0;
  std::int32_t level = 0;  // sample units
  bool operator==(const ScopeSettings&) const = default;
};

// How far a level may be set either way: beyond full scale, where it never
// fires, but not without bound.
inline constexpr std::int32_t kTriggerLevelLimit = 65536;

// What the block handler hands over with each block.
struct ScopeBlock {
  const SampleHistory* history;  // the device's, or null (a service without one)
  bool triggerOn;                // the trigger applied at the open
  std::uint32_t sampleRateHz;
  std::size_t screenWidth;
  std::int32_t margin;  // the trigger's hysteresis at the gain in force
  // The design's samples chosen from the block, shown when the history is
  // not used; for the spectrum, before it is made.
  std::span<const std::int16_t> designShown;
};

class Acquisition {
 public:
  const ScopeSettings& Settings() const { return settings_; }
  // Takes new choices; the trigger's search starts afresh, and a single
  // shot is armed at the newest sample.
  void Choose(const ScopeSettings& settings);

  std::int32_t SpanMs() const;
  TriggerMode Mode() const { return static_cast<TriggerMode>(settings_.mode); }
  TriggerSettings Trigger(std::int32_t margin) const;

  // The device's history restarted (an open): the search starts again from
  // its first sample, and a single shot is armed there. The picture stays.
  void Restart();

  // Every block of the oscilloscope (spectrumMode 0) or the spectrum. True
  // when a single shot has just been taken: capture is to stop.
  bool OnBlock(const ScopeBlock& block, bool spectrumMode);

  // The last block was shown from the history rather than as the design's.
  bool InUse() const { return inUse_; }
  // Waiting for a trigger: in normal mode after two screens without one,
  // in single shot while armed.
  bool Waiting() const { return inUse_ && waiting_; }
  // The samples the screen shows, oldest first: the design's block, or a
  // span's worth (fewer, right-aligned, while the history is shorter). In
  // spectrum mode, the samples the spectrum is made of.
  std::span<const std::int16_t> Picture() const { return picture_; }

  // Clears the screen and draws the picture, and the trigger level's mark
  // when the trigger is on and its level is not the zero line.
  void Draw(TCanvas& canvas, std::uint32_t gainDivisor, float scale, std::int32_t linesMode) const;

 private:
  bool DesignsScreen(bool triggerOn) const;
  bool Search(const SampleHistory& history, const ScopeBlock& block);
  void RunFree(const SampleHistory& history);

  ScopeSettings settings_;
  bool inUse_ = false;
  bool triggerOn_ = false;
  bool waiting_ = false;
  std::size_t spanSamples_ = 0;
  // History indices: trigger points before searchFrom_ are already shown
  // or known to be none; the newest trigger point shown.
  std::uint64_t searchFrom_ = 0;
  std::optional<std::uint64_t> lastTrigger_;
  std::uint64_t seenTotal_ = 0;  // the history's Total at the last block
  std::vector<std::int16_t> picture_;
  std::vector<std::int16_t> work_;  // the stretch searched, kept between blocks
};
