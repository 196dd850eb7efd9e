// The distortion readouts of the newest stretch of samples, measured through
// a window of the meter's own whatever the spectrum display shows.
//
// The window is the seven-term Blackman-Harris: its sidelobes lie 180 dB
// under its peak, 47 dB under the 16-bit noise of one bin (133 dB under a
// full-scale sine at 16384 points), so no tone, however loud, leaks into the
// noise sums, and they reach the quantisation floor of a full-scale tone
// (-98 dB). Through the four-term window (sidelobes at -92 dB) a rounded
// sine at -1 dBFS would read a THD+N of -86 to -94 dB instead of its -97.
// The price is a main lobe of 7 bins either side, which sets the lowest
// fundamental (14 bins, 38 Hz at 44100/s and 16384 points, 5 Hz at 6000/s).
//
// How it measures:
//  - the window's mean (DC) is taken out, the rest windowed and transformed;
//  - the fundamental is the top of the strongest bin's lobe, found between
//    the bins (TransformAt's PeakTop), its peak read from the transform there;
//    each harmonic is read at exactly h times that frequency;
//  - the bins within 7 of DC, of the fundamental or of a harmonic hold their
//    lobes; the others hold noise alone. Their mean, the noise of one bin,
//    stands in for the noise under the lobes that are left out of a sum.
//  - a bin's power |X_k|^2 holds the noise of ENBW = N sum(w^2) / sum(w)^2
//    bins (2.63 for this window), so the noise sums are scaled by sum(w^2),
//    the tones by sum(w)^2, and the two compare as powers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/distortion/DistortionReadout.h"
#include "analysis/fft/LongTransform.h"

class DistortionMeter {
 public:
  static constexpr std::size_t kDefaultLength = 16384;

  // length: the samples measured, a power of two from 256. Makes the window,
  // the transform's plan and the working memory once.
  explicit DistortionMeter(std::size_t length = kDefaultLength);

  std::size_t Length() const { return window_.size(); }

  // The range of fundamentals the meter reads at a rate, in Hz: outside it
  // the readout is TooLow or TooHigh.
  double LowestFundamentalHz(std::uint32_t sampleRateHz) const;
  double HighestFundamentalHz(std::uint32_t sampleRateHz) const;

  // Measures the newest Length() samples of `samples` (oldest first), taken
  // at sampleRateHz. Allocates nothing.
  DistortionReadout Measure(std::span<const std::int16_t> samples, std::uint32_t sampleRateHz);
  // The same of `older` followed by `newer`: the two parts of a ring.
  DistortionReadout Measure(std::span<const std::int16_t> older,
                            std::span<const std::int16_t> newer, std::uint32_t sampleRateHz);

 private:
  // The readout of the stretch in samples_, as far as what it holds allows.
  DistortionReadout MeasureStretch(std::uint32_t sampleRateHz);
  // Windows the stretch without its mean into the transform's input and
  // fills power_; returns the power of all bins below F/2.
  double TransformStretch();
  // THD+N, SINAD and SNR of the fundamental at bin `top`, of power `signal`
  // (squared sample units), with its harmonics 2 ... lastHarmonic read.
  void ReadNoise(double top, int lastHarmonic, double signal, std::uint32_t sampleRateHz,
                 DistortionReadout& readout) const;

  std::vector<double> window_;
  double windowSum_ = 0.0;             // sum(w): a sine of peak A reads A sum(w) / 2
  double windowSquares_ = 0.0;         // sum(w^2): noise of variance s^2 reads s^2 sum(w^2) per bin
  std::vector<std::int16_t> samples_;  // the stretch measured
  LongTransform transform_;
  std::vector<double> power_;  // |X_k|^2 for k = 0 ... N/2
};
