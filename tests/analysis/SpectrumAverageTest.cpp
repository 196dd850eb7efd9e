// Averaging of the analyser's spectrum in power: the weight of each update,
// the analytic response to a step whatever the updates' spacing, and the
// restart; and the bins' powers against their levels.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "analysis/BinLevels.h"
#include "analysis/BinPowers.h"
#include "analysis/SpectrumAverage.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(AveragingWeightTest, MatchesTheTableOfCases) {
  struct Case {
    double elapsed, tau, weight;
  };
  const Case cases[] = {
      {0.05, 0.125, 1 - std::exp(-0.4)},
      {0.05, 5, 1 - std::exp(-0.01)},
      {1e-9, 5, 2e-10 * (1 - 1e-10)},  // tiny steps keep their digits
      {0.05, 0, 1},                    // no averaging
      {0.05, -1, 1},
      {0, 1, 0},  // no time, no change
      {-0.5, 1, 0},
      {std::numeric_limits<double>::quiet_NaN(), 1, 0},
      {kInfinity, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AveragingWeight(c.elapsed, c.tau), c.weight, std::abs(c.weight) * 1e-12)
        << c.elapsed << " s, tau " << c.tau;
  }
}

// After a step from P0 to P1 at time 0, the average at time t is
// P1 + (P0 - P1) exp(-t / tau), for updates every 23 ms (1024 samples at
// 44100/s), every 50 ms, or at irregular times.
TEST(SpectrumAverageTest, FollowsTheStepResponse) {
  const std::vector<std::vector<double>> spacings = {
      std::vector<double>(200, 1024.0 / 44100),
      std::vector<double>(100, 0.05),
      {0.01, 0.2, 0.07, 0.5, 0.003, 0.3, 1.0, 0.05, 2.0}};
  constexpr std::size_t kBins = 5;
  const std::vector<double> before{1.0, 1e-6, 0.0, 0.5, 1e-12};
  const std::vector<double> after{1e-6, 1.0, 0.25, 0.5, 0.0};
  for (const double tau : {0.125, 1.0, 5.0}) {
    for (const std::vector<double>& spacing : spacings) {
      SpectrumAverage average;
      const std::span<const double> first = average.Update(before, 0.05, tau);
      ASSERT_EQ(std::vector<double>(first.begin(), first.end()), before)
          << "the first update is taken as it is";
      double t = 0;
      for (const double dt : spacing) {
        t += dt;
        const std::span<const double> p = average.Update(after, dt, tau);
        ASSERT_EQ(p.size(), kBins);
        for (std::size_t k = 0; k < kBins; ++k) {
          const double expected = after[k] + (before[k] - after[k]) * std::exp(-t / tau);
          ASSERT_NEAR(p[k], expected, 1e-12) << "tau " << tau << ", t " << t << ", bin " << k;
        }
      }
      EXPECT_EQ(average.Power().data(), average.Update(after, 0.01, tau).data())
          << "the powers stay where they are";
    }
  }
}

TEST(SpectrumAverageTest, RestartsOnDemandAndOnANewLength) {
  SpectrumAverage average;
  const std::vector<double> loud(8, 1.0);
  const std::vector<double> quiet(8, 1e-4);
  average.Update(loud, 0.05, 5);
  average.Update(quiet, 0.05, 5);
  EXPECT_GT(average.Power()[0], 0.9) << "a slow average moves little";
  average.Restart();
  average.Update(quiet, 0.05, 5);
  EXPECT_EQ(std::vector<double>(average.Power().begin(), average.Power().end()), quiet);
  // A different number of bins (a new length) starts afresh.
  const std::vector<double> longer(16, 0.5);
  average.Update(longer, 0.05, 5);
  EXPECT_EQ(std::vector<double>(average.Power().begin(), average.Power().end()), longer);
  // No averaging shows each spectrum exactly.
  average.Update(longer, 0.05, 5);
  const std::vector<double> other(16, 0.125);
  average.Update(other, 0.05, 0);
  EXPECT_EQ(std::vector<double>(average.Power().begin(), average.Power().end()), other);
}

TEST(BinPowersTest, AreTheSquaresOfTheLevels) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> part(-1e7, 1e7);
  std::vector<std::complex<double>> bins(64);
  for (auto& bin : bins) bin = {part(random), part(random)};
  bins[5] = 0.0;
  const double windowSum = 2048;
  std::vector<double> levels(bins.size());
  std::vector<double> powers(bins.size());
  std::vector<double> powerLevels(bins.size());
  BinLevels(bins, windowSum, levels);
  BinPowers(bins, windowSum, powers);
  PowerLevels(powers, powerLevels);
  for (std::size_t k = 0; k < bins.size(); ++k) {
    if (k == 5) continue;
    EXPECT_NEAR(powerLevels[k], levels[k], 1e-12) << k;
  }
  EXPECT_EQ(powers[5], 0.0);
  EXPECT_EQ(powerLevels[5], -kInfinity) << "silence, never NaN";
  // A full-scale sine on a bin's centre: |X| = 32768 * sum / 2, power 1.
  const std::vector<std::complex<double>> fullScale{{0.0, 32768.0 * windowSum / 2}};
  std::vector<double> one(1);
  BinPowers(fullScale, windowSum, one);
  EXPECT_DOUBLE_EQ(one[0], 1.0);
}

}  // namespace
