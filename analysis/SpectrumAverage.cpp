/*
 * Blends each new power spectrum into one kept between calls, weighted by the time elapsed.
 */
#include "analysis/SpectrumAverage.h"

#include <algorithm>
#include <cmath>

double AveragingWeight(double elapsedSeconds, double tauSeconds) {
  // The negated test sends NaN down the early return too.
  if (!(tauSeconds > 0.0)) return 1.0;
  if (!(elapsedSeconds > 0.0)) return 0.0;
  // expm1 keeps the weight's digits when the update is short beside tau.
  return -std::expm1(-elapsedSeconds / tauSeconds);
}

std::span<const double> SpectrumAverage::Update(std::span<const double> power,
                                                double elapsedSeconds, double tauSeconds) {
  const double alpha = AveragingWeight(elapsedSeconds, tauSeconds);
  // At alpha 1 a copy is exact, where old + (new - old) could round.
  if (fresh_ || power_.size() != power.size() || alpha == 1.0) {
    power_.assign(power.begin(), power.end());
    fresh_ = false;
    return power_;
  }
  for (std::size_t k = 0; k < power_.size(); ++k) {
    power_[k] += alpha * (power[k] - power_[k]);
  }
  return power_;
}
