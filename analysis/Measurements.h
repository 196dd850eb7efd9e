// What the readouts know about one captured block. Blocks are snapshots with
// gaps between them, so each is measured alone and the readout combines the
// measurements (ReadoutAccumulator).
#pragma once

#include <cstdint>
#include <span>

#include "analysis/Complex.h"

struct BlockMeasurement {
  std::int16_t minimum = 0;  // smallest sample
  std::int16_t maximum = 0;  // largest sample
  bool clipped = false;      // a sample at -32768 or 32767
  // Mean square of the signal, sample units squared. Where a sinusoid
  // dominates, its part is counted at its long-run power, amplitude^2 / 2,
  // rather than at what the block's fraction of a cycle holds of it.
  double meanSquare = 0.0;
  // The waveform's extremes: the extreme samples, or for a nearly pure sine
  // the fitted sine's crests between the samples where they lie further out.
  double peakHigh = 0.0;
  double peakLow = 0.0;
  // A sinusoid holds at least a quarter of the block's power about its mean
  // (noise, silence and DC have none).
  bool hasTone = false;
  double frequencyHz = 0.0;  // of that sinusoid, when hasTone
  double amplitude = 0.0;    // its peak, sample units, when hasTone
};

// block: one block of samples (at least 16). work: 4 * block.size() + 1
// elements, as FitSine takes them. Pure: allocates nothing.
BlockMeasurement MeasureBlock(std::span<const std::int16_t> block, std::uint32_t sampleRateHz,
                              std::span<Complex> work);
