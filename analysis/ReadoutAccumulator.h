// The readout of an interval (about a quarter second): the measurements of
// its blocks, combined. Frequencies and sine amplitudes are medians over the
// blocks, so a block hit by a click does not move them; levels are power
// averages; sample extremes are those of the whole interval.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/Measurements.h"

struct Readout {
  std::int32_t blocks = 0;  // blocks combined; 0: nothing to show
  // At least half of the blocks hold one and the same tone, steady in
  // frequency and level; the values below are its. Where the blocks hold
  // different tones (a chord, tones close together that beat) there is none,
  // since their median would be a frequency of none of them.
  bool hasFrequency = false;
  double frequencyHz = 0.0;
  double periodMs = 0.0;
  double toneDbfs = 0.0;  // level of the tone's fundamental, the strongest component
  // Sample units: twice the median fitted amplitude where at least half of
  // the blocks are pure sines, else the largest sample minus the smallest.
  double peakToPeak = 0.0;
  double rms = 0.0;      // sample units
  double rmsDbfs = 0.0;  // -infinity for silence
  std::int16_t minimum = 0;
  std::int16_t maximum = 0;
  bool clipped = false;
};

class ReadoutAccumulator {
 public:
  void Add(const BlockMeasurement& block);
  // The readout of the blocks added since construction or Clear.
  Readout Result() const;
  void Clear();

 private:
  // What the medians need of a block.
  struct Kept {
    bool hasTone = false;
    bool pureSine = false;
    double frequencyHz = 0.0;
    double amplitude = 0.0;
  };
  // Medians and shares are taken over the newest kCapacity blocks: far more
  // than the 43 blocks of a quarter second at 44100/s.
  static constexpr std::size_t kCapacity = 256;
  std::array<Kept, kCapacity> kept_{};
  std::size_t added_ = 0;  // blocks added, of which the newest kCapacity are kept
  std::int32_t blocks_ = 0;
  double meanSquareSum_ = 0.0;
  std::int16_t minimum_ = 0;
  std::int16_t maximum_ = 0;
  bool clipped_ = false;
};
