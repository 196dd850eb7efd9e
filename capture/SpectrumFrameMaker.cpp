/*
 * Turns samples into drawable spectrum values, either directly or through unrounded magnitudes
 * placed by decibel level.
 */
#include "capture/SpectrumFrameMaker.h"

#include "analysis/SpectrumFrame.h"
#include "analysis/SpectrumMagnitudes.h"
#include "display/Decibels.h"

void SpectrumFrameMaker::Make(std::span<std::int16_t> values, std::span<Complex> work,
                              bool decibels, double depthDb, float scale) {
  if (!decibels) {
    SpectrumPhase(values, work);
    return;
  }
  // DecibelFrame asserts that both sizes match.
  magnitudes_.resize(values.size());
  SpectrumMagnitudes(values, work, magnitudes_);
  DecibelFrame(magnitudes_, depthDb, scale, values);
}
