// The gain, stored once: TrackBar1's position, from which the full-scale
// value and the decibel scale's depth both follow, so a copy of the gain
// can never hold a position and a divisor that disagree. GainDivisor, the
// gain in force, is set from it.
#pragma once

#include <cstdint>

class Gain {
 public:
  Gain() = default;
  // 0 (least gain) ... GainSteps.
  explicit Gain(std::int32_t position) : position_(position) {}

  std::int32_t Position() const { return position_; }
  // The value that reaches the top row, in 16-bit sample units (GainTable).
  std::uint32_t Divisor() const;
  // How many dB the decibel scale spans (DecibelDepth).
  double DecibelDepth() const;

  bool operator==(const Gain&) const = default;

 private:
  std::int32_t position_ = 0;
};
