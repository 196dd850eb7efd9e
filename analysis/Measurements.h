// What the readouts know about one captured block. Blocks are snapshots with
// gaps between them, so each is measured alone and the readout combines the
// measurements (ReadoutAccumulator).
#pragma once

#include <cstdint>
#include <span>

#include "analysis/fft/Complex.h"

struct BlockMeasurement {
  std::int16_t minimum = 0;  // smallest sample
  std::int16_t maximum = 0;  // largest sample
  bool clipped = false;      // a sample at -32768 or 32767
  // Mean square of the signal, sample units squared. Where a periodic wave
  // dominates, it counts at its long-run power (offset^2 plus half the square
  // of each harmonic's peak) rather than at what the block's part of a cycle
  // holds of it.
  double meanSquare = 0.0;
  // A periodic wave (a sine, or a wave with harmonics and at least a cycle
  // and a half in the block) holds at least half of the block's power about
  // its mean, and no other tone within 20 dB of it is there (OneWave.h).
  // Noise, silence, DC and tones together hold none.
  bool hasTone = false;
  double frequencyHz = 0.0;  // of its fundamental, when hasTone
  double amplitude = 0.0;    // peak of its fundamental, sample units, when hasTone
  // The tone is a sine to within 30 dB of distortion and noise, so its
  // peak-to-peak is 2 * amplitude, which the samples alone miss between
  // them (by 3 dB at a quarter of the rate) or overshoot by the noise.
  bool pureSine = false;
};

// block: one block of samples, a power of two, at least 16. work:
// 4 * block.size() + 1 elements, as FitStrongestSine takes them. Pure: allocates
// nothing.
BlockMeasurement MeasureBlock(std::span<const std::int16_t> block, std::uint32_t sampleRateHz,
                              std::span<Complex> work);
