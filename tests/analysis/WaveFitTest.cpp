// The fits against waves whose every parameter is known: exact values in,
// so each fit must give them back to rounding, whatever the phase, the
// offset, or the part of a cycle the block holds. The expected terms follow
// from the wave written against the sample index, not the fit's own centred
// time, so a fit that counts its time from elsewhere shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "analysis/HarmonicFit.h"
#include "analysis/StrongestSine.h"

namespace {

constexpr std::size_t kN = 256;
constexpr double kPi = std::numbers::pi;
// The fit stops refining where a step would move the frequency by less than
// about 1e-8 of it; what it leaves is of that order, and the terms follow.
constexpr double kSettled = 2e-8;

// One harmonic, amplitude * cos(h w i + phase), i the sample index.
struct Term {
  double amplitude;
  double phase;
};

struct Wave {
  double cyclesPerBlock;
  double offset;
  std::vector<Term> terms;  // harmonic 1, 2, ...

  double At(std::size_t i) const {
    const double omega = 2.0 * kPi * cyclesPerBlock / kN;
    double v = offset;
    for (std::size_t h = 1; h <= terms.size(); ++h) {
      v += terms[h - 1].amplitude *
           std::cos(static_cast<double>(h) * omega * static_cast<double>(i) + terms[h - 1].phase);
    }
    return v;
  }
};

// Work full of garbage, with the wave's exact values in its real parts.
std::vector<Complex> Written(const Wave& wave) {
  std::vector<Complex> work(4 * kN + 1, Complex{std::numeric_limits<double>::quiet_NaN(), 1e300});
  for (std::size_t i = 0; i < kN; ++i) work[i + 1].Re = wave.At(i);
  return work;
}

double MeanSquare(const std::vector<Complex>& work) {
  double sum = 0.0;
  for (std::size_t i = 1; i <= kN; ++i) sum += work[i].Re * work[i].Re;
  return sum / kN;
}

// With t = i - m counted from the middle m, A cos(h w i + p) is
// A cos(h w m + p) cos(h w t) - A sin(h w m + p) sin(h w t).
void ExpectTerms(const WaveFit& fit, const Wave& wave, double meanSquare) {
  const double scale = std::sqrt(meanSquare);
  ASSERT_TRUE(fit.found);
  EXPECT_NEAR(fit.cyclesPerSample * kN, wave.cyclesPerBlock, kSettled * wave.cyclesPerBlock);
  EXPECT_NEAR(fit.offset, wave.offset, 1e-6 * scale);
  ASSERT_EQ(fit.harmonics, static_cast<std::int32_t>(wave.terms.size()));
  const double middle = (kN - 1) / 2.0;
  const double omega = 2.0 * kPi * wave.cyclesPerBlock / kN;
  double longRun = wave.offset * wave.offset;
  for (std::size_t h = 1; h <= wave.terms.size(); ++h) {
    SCOPED_TRACE(testing::Message() << "harmonic " << h);
    const Term& term = wave.terms[h - 1];
    const double angle = static_cast<double>(h) * omega * middle + term.phase;
    EXPECT_NEAR(fit.cosines[h - 1], term.amplitude * std::cos(angle), 1e-6 * scale);
    EXPECT_NEAR(fit.sines[h - 1], -term.amplitude * std::sin(angle), 1e-6 * scale);
    longRun += term.amplitude * term.amplitude / 2.0;
  }
  EXPECT_NEAR(fit.fundamental, wave.terms[0].amplitude, 1e-6 * scale);
  EXPECT_NEAR(fit.longRunMeanSquare, longRun, 1e-7 * meanSquare);
  EXPECT_NEAR(fit.blockMeanSquare, meanSquare, 1e-7 * meanSquare);
  EXPECT_NEAR(fit.residualMeanSquare, 0.0, 1e-7 * meanSquare);
  EXPECT_NEAR(fit.share, 1.0, 1e-7);
}

TEST(HarmonicFit, GivesBackExactWaves) {
  struct Case {
    const char* name;
    Wave wave;
    double guessCyclesPerBlock;  // within the fit's basin
  };
  const Case cases[] = {
      {"sine on a bin", {5.0, 0.0, {{1000.0, 0.3}}}, 5.3},
      {"sine between bins, on an offset", {12.37, -250.0, {{3000.0, 2.0}}}, 12.1},
      {"0.6 cycle per block", {0.6, 100.0, {{8000.0, 1.0}}}, 0.75},
      {"just over the quarter cycle searched", {0.3, 0.0, {{8000.0, -0.7}}}, 0.35},
      {"near the Nyquist frequency", {120.4, 7.0, {{500.0, -2.5}}}, 120.2},
      {"fundamental, no second, a third",
       {3.3, 40.0, {{5000.0, 0.5}, {0.0, 0.0}, {1200.0, -1.3}}},
       3.4},
      {"five harmonics of 1.6 cycles",
       {1.6, 0.0, {{6000.0, 0.0}, {3000.0, 1.0}, {2000.0, 2.0}, {1500.0, 3.0}, {1200.0, 4.0}}},
       1.62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Complex> work = Written(c.wave);
    const auto harmonics = static_cast<std::int32_t>(c.wave.terms.size());
    const WaveFit fit = FitHarmonics(RealParts{work, kN}, c.guessCyclesPerBlock / kN, harmonics);
    ExpectTerms(fit, c.wave, MeanSquare(work));
  }
}

// Samples that are exact integers: the same fit of a block.
TEST(HarmonicFit, GivesBackExactBlocks) {
  // 500 + 1000 cos(pi i / 2): 1500, 500, -500, 500, ...
  std::vector<std::int16_t> quarter(kN);
  const std::int16_t cycle[] = {1500, 500, -500, 500};
  for (std::size_t i = 0; i < kN; ++i) quarter[i] = cycle[i % 4];
  const Wave wave{kN / 4.0, 500.0, {{1000.0, 0.0}}};
  ExpectTerms(FitHarmonics(quarter, 0.249, 1), wave, (1500.0 * 1500 + 3 * 500 * 500) / 4);

  // A square wave of 8 samples a period holds harmonics 1 and 3 alone (its
  // 5th and 7th are theirs, folded back), of peaks A / (2 sin(h pi / 8)).
  constexpr double A = 4000.0;
  std::vector<std::int16_t> square(kN);
  for (std::size_t i = 0; i < kN; ++i) square[i] = i % 8 < 4 ? A : -A;
  const WaveFit fit = FitHarmonics(square, 0.126, 3);
  ASSERT_TRUE(fit.found);
  EXPECT_NEAR(fit.cyclesPerSample, 0.125, kSettled * 0.125);
  EXPECT_NEAR(fit.offset, 0.0, 1e-9);
  EXPECT_NEAR(fit.fundamental, A / (2 * std::sin(kPi / 8)), 1e-6 * A);
  EXPECT_NEAR(std::hypot(fit.cosines[1], fit.sines[1]), 0.0, 1e-6 * A);
  EXPECT_NEAR(std::hypot(fit.cosines[2], fit.sines[2]), A / (2 * std::sin(3 * kPi / 8)), 1e-6 * A);
  EXPECT_NEAR(fit.longRunMeanSquare, A * A, 1e-7 * A * A);
  EXPECT_NEAR(fit.residualMeanSquare, 0.0, 1e-7 * A * A);
  EXPECT_NEAR(fit.share, 1.0, 1e-7);
}

// Nothing about a mean to fit, or a wave slower than a quarter cycle per
// block, which is no frequency a block can read.
TEST(HarmonicFit, FindsNoWaveWhereThereIsNone) {
  EXPECT_FALSE(FitHarmonics(std::vector<std::int16_t>(kN, 0), 10.0 / kN, 1).found);
  EXPECT_FALSE(FitHarmonics(std::vector<std::int16_t>(kN, -1234), 10.0 / kN, 1).found);
  const std::vector<Complex> slow = Written({0.2, 0.0, {{8000.0, 0.4}}});
  EXPECT_FALSE(FitHarmonics(RealParts{slow, kN}, 0.2 / kN, 1).found);
}

TEST(HarmonicFit, HarmonicsBelowNyquist) {
  // The largest h with h * f below 0.475, at least 1 and at most 16.
  const std::pair<double, std::int32_t> cases[] = {
      {0.001, 16}, {0.03, 15}, {0.1, 4}, {0.15, 3}, {0.2, 2}, {0.3, 1}, {0.49, 1},
  };
  for (const auto& [cyclesPerSample, harmonics] : cases) {
    EXPECT_EQ(HarmonicsBelowNyquist(cyclesPerSample), harmonics) << cyclesPerSample;
  }
}

// A sinusoid on a grid frequency k / 4n: the grid finds k, and its fit holds
// all of the values about their mean. Work arrives full of garbage, which
// the padding must clear.
TEST(StrongestSine, GridFindsTheExactGridFrequency) {
  const std::pair<double, Wave> cases[] = {
      {3, {0.75, 300.0, {{2000.0, 0.9}}}},    // part of a cycle, on an offset
      {20, {5.0, 0.0, {{1000.0, 0.0}}}},      // on the block's own bin 5
      {21, {5.25, -40.0, {{1000.0, -1.2}}}},  // a quarter bin above it
      {482, {120.5, 0.0, {{700.0, 2.2}}}},    // near the Nyquist frequency
  };
  for (const auto& [k, wave] : cases) {
    SCOPED_TRACE(testing::Message() << "grid point " << k);
    std::vector<Complex> work = Written(wave);
    double mean = 0.0;
    for (std::size_t i = 1; i <= kN; ++i) mean += work[i].Re / kN;
    double aboutMean = 0.0;
    for (std::size_t i = 1; i <= kN; ++i) aboutMean += (work[i].Re - mean) * (work[i].Re - mean);
    const GridSine grid = StrongestOnGrid(kN, work);
    EXPECT_DOUBLE_EQ(grid.cyclesPerSample, k / (4.0 * kN));
    EXPECT_NEAR(grid.sumOfSquares, aboutMean, 1e-9 * aboutMean);
  }
}

// From the samples of a block: the stronger of two tones, refined off the
// grid, its amplitude to the rounding of the samples.
TEST(StrongestSine, FitsTheStrongerOfTwoTones) {
  struct Case {
    double strongCycles;
    double weakCycles;
  };
  for (const Case c : {Case{10.3, 40.7}, Case{40.7, 10.3}, Case{0.9, 7.2}}) {
    SCOPED_TRACE(testing::Message() << c.strongCycles << " cycles per block");
    std::vector<std::int16_t> block(kN);
    for (std::size_t i = 0; i < kN; ++i) {
      const double t = static_cast<double>(i) / kN;
      block[i] = static_cast<std::int16_t>(
          std::lround(20000.0 * std::sin(2 * kPi * c.strongCycles * t + 0.4) +
                      2000.0 * std::sin(2 * kPi * c.weakCycles * t + 1.9)));
    }
    std::vector<Complex> work(4 * kN + 1, Complex{std::numeric_limits<double>::quiet_NaN(), 1e300});
    const WaveFit fit = FitStrongestSine(block, work);
    ASSERT_TRUE(fit.found);
    EXPECT_EQ(fit.harmonics, 1);
    // The weaker tone pulls the fit of one sinusoid a little.
    EXPECT_NEAR(fit.cyclesPerSample * kN, c.strongCycles, 0.01);
    EXPECT_NEAR(fit.fundamental, 20000.0, 100.0);
  }
}

}  // namespace
