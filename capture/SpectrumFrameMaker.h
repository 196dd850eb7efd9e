// The spectrum phase as the window runs it: a screen of samples turned, in
// place, into the values the spectrum draws on the scale in force. Owns the
// unrounded magnitudes the decibel scale places by their level, sized at
// the first block and not per block. Plain C++; window thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/fft/Complex.h"

class SpectrumFrameMaker {
 public:
  // `work`: the spectrum work array, 4 * values.size() + 1 elements. On the
  // decibel scale the values are placed by level over `depthDb` dB and
  // `scale` rows (DecibelFrame); otherwise they are the spectrum values
  // (SpectrumPhase), and the two are not read.
  void Make(std::span<std::int16_t> values, std::span<Complex> work, bool decibels, double depthDb,
            float scale);

 private:
  std::vector<long double> magnitudes_;
};
