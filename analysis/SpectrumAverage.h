// Averaging of the analyser's spectrum: exponential, per bin, in power, so
// a steady tone keeps its level and noise settles to its mean power. The
// object owns the averaged powers; whoever changes what is analysed (a
// setting, the rate, the source) restarts it.
#pragma once

#include <span>
#include <vector>

// The weight of a new spectrum: alpha = 1 - exp(-elapsed / tau). tau <= 0 is
// no averaging (1); elapsed <= 0 or NaN moves nothing (0). Since
// (1 - alpha)^n = exp(-n elapsed / tau), the average after a step follows
// the same curve in time however often it is updated. Pure.
double AveragingWeight(double elapsedSeconds, double tauSeconds);

class SpectrumAverage {
 public:
  // The next Update takes its spectrum as it is.
  void Restart() { fresh_ = true; }

  // P <- P + alpha (P_new - P) for every bin, alpha = AveragingWeight(
  // elapsedSeconds, tauSeconds), elapsedSeconds being the time since the
  // previous update. The first update after a restart, or of a different
  // number of bins, takes `power` as it is (allocating only when the number
  // of bins grows). Returns the averaged powers, which stay valid until the
  // next Update or Restart.
  std::span<const double> Update(std::span<const double> power, double elapsedSeconds,
                                 double tauSeconds);

  std::span<const double> Power() const { return power_; }

 private:
  std::vector<double> power_;
  bool fresh_ = true;
};
