// The analyser's settings, each stored once as its position in the list of
// its choices, so the menu, the keys and the settings file cycle and store
// one number each, and the values follow from the lists. The first choice
// of each is the design's spectrum. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/SpectrumWindow.h"
#include "display/axes/SpectrumAxis.h"

inline constexpr std::array kWindowChoices{SpectrumWindowKind::Rectangle, SpectrumWindowKind::Hann,
                                           SpectrumWindowKind::BlackmanHarris,
                                           SpectrumWindowKind::FlatTop};
// Samples per transform. 256 is the newest block, padded to kBlockPoints.
inline constexpr std::array<std::size_t, 5> kLengthChoices{256, 1024, 4096, 16384, 65536};
inline constexpr std::array kAxisChoices{SpectrumAxis::Quarter, SpectrumAxis::Half,
                                         SpectrumAxis::Log};
// The averaging's time constant tau, in seconds; 0 is none.
inline constexpr std::array<double, 4> kAveragingChoices{0.0, 0.125, 1.0, 5.0};

// The points a block's transform takes: the block padded four times over,
// as the design's spectrum is.
inline constexpr std::size_t kBlockPoints = 1024;

struct SpectrumSettings {
  // Positions in the lists above.
  std::uint8_t window = 0;
  std::uint8_t length = 0;
  std::uint8_t axis = 0;
  std::uint8_t averaging = 0;

  SpectrumWindowKind Window() const { return kWindowChoices[window % kWindowChoices.size()]; }
  std::size_t Length() const { return kLengthChoices[length % kLengthChoices.size()]; }
  SpectrumAxis Axis() const { return kAxisChoices[axis % kAxisChoices.size()]; }
  double AveragingSeconds() const {
    return kAveragingChoices[averaging % kAveragingChoices.size()];
  }
  // Every setting at its first choice: the design's own spectrum is drawn.
  bool IsDesigns() const { return *this == SpectrumSettings{}; }

  bool operator==(const SpectrumSettings&) const = default;
};
