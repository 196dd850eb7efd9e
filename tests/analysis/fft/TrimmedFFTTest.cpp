// The trimmed transform against FFT, its oracle: the same bits in every low
// bin, and so the same spectrum values and decibel magnitudes, for extreme
// blocks and many random ones. TARVISK_TRIMMED_FFT_BLOCKS sets the number of
// random blocks, for a longer soak than the default.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/SpectrumFrame.h"
#include "analysis/SpectrumMagnitudes.h"
#include "analysis/fft/FFT.h"
#include "analysis/fft/TrimmedFFT.h"
#include "analysis/fft/TrimmedFFTPaths.h"
#include "analysis/fft/TrimmedStages.h"

namespace {

constexpr std::int32_t Width = TrimmedFFTMaxWidth;
constexpr std::int16_t Lowest = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t Highest = std::numeric_limits<std::int16_t>::max();

// FFT of the samples padded with 3W zeros, 1-based like FFT's array.
std::vector<Complex> OracleBins(const std::vector<std::int16_t>& samples) {
  const std::size_t points = 4 * samples.size();
  std::vector<Complex> array(points + 1, Complex{0.0, 0.0});
  for (std::size_t t = 0; t < samples.size(); ++t) {
    array[t + 1] = Complex{static_cast<double>(samples[t]), 0.0};
  }
  FFT(array.data(), static_cast<std::int32_t>(points));
  return array;
}

using Transform = void (*)(std::span<const std::int16_t>, Complex*);

// Each way the trimmed transform runs on this processor, named.
std::vector<std::pair<const char*, Transform>> Paths() {
  std::vector<std::pair<const char*, Transform>> paths = {{"narrow", TrimmedFFTNarrow}};
  if (TrimmedFFTHasWide()) paths.emplace_back("wide", TrimmedFFTWide);
  return paths;
}

// Each path in an array full of garbage, element 0 a guard, against the
// oracle; then the spectrum phase and the magnitudes against the oracle's.
testing::AssertionResult SameBins(const std::vector<std::int16_t>& samples) {
  const std::vector<Complex> expected = OracleBins(samples);
  for (const auto& [name, transform] : Paths()) {
    std::vector<Complex> array(4 * samples.size() + 1,
                               Complex{std::numeric_limits<double>::quiet_NaN(), -1e300});
    array[0] = Complex{12.5, -7.25};
    transform(samples, array.data());
    if (array[0].Re != 12.5 || array[0].Im != -7.25) {
      return testing::AssertionFailure() << name << ": element 0 was written";
    }
    for (std::size_t k = 1; k <= samples.size(); ++k) {
      if (std::memcmp(&array[k], &expected[k], sizeof(Complex)) != 0) {
        return testing::AssertionFailure()
               << name << ": bin " << k - 1 << " is (" << array[k].Re << ", " << array[k].Im
               << ") not (" << expected[k].Re << ", " << expected[k].Im << ")" << std::hexfloat
               << ", (" << array[k].Re << ", " << array[k].Im << ") not (" << expected[k].Re << ", "
               << expected[k].Im << ")";
      }
    }
  }
  // The spectrum phase must take its values from these bins.
  std::vector<std::int16_t> values(samples.size());
  SpectrumValues(expected.data() + 1, values);
  std::vector<std::int16_t> block = samples;
  std::vector<Complex> work(4 * samples.size() + 1);
  SpectrumPhase(block, work);
  if (block != values) return testing::AssertionFailure() << "the spectrum values differ";
  // And the decibel scale's magnitudes, from the same work left dirty.
  std::vector<long double> magnitudes(samples.size()), fromBins(samples.size());
  MagnitudesOfBins(expected.data() + 1, fromBins);
  SpectrumMagnitudes(samples, work, magnitudes);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (magnitudes[k] != fromBins[k]) {
      return testing::AssertionFailure() << "magnitude " << k << " differs by "
                                         << static_cast<double>(magnitudes[k] - fromBins[k]);
    }
  }
  return testing::AssertionSuccess();
}

std::vector<std::int16_t> Filled(std::int16_t value) {
  return std::vector<std::int16_t>(Width, value);
}

// The butterfly's sums against the x87 unit's, where the shortcut through
// SSE is taken and where it must not be: a sum of two doubles whose
// magnitudes are 2^11 apart can need 65 bits, and there rounding first to
// extended precision changes the double.
TEST(TrimmedFFT, SumsAreTheX87UnitsAtTheEdgeOfExactness) {
  // 2 - 2050 * 2^-52 + (2^-10 - 2047 * 2^-63) carries into the next binade
  // with a last bit that extended precision rounds to a tie of doubles.
  const double big = 2 - 2050 * std::ldexp(1.0, -52);
  const double small = std::ldexp(1.0, -10) - 2047 * std::ldexp(1.0, -63);
  std::vector<std::pair<double, double>> pairs;
  for (const int scale : {-30, 0, 14}) {
    for (const double sign : {1.0, -1.0}) {
      const double u = sign * std::ldexp(big, scale), t = sign * std::ldexp(small, scale);
      pairs.insert(pairs.end(), {{u, t}, {t, u}, {u, -t}, {u, 0.0}, {-0.0, t}});
    }
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> gap(8, 13);
  for (int i = 0; i < 20000; ++i) {
    const double u = mantissa(random), t = std::ldexp(mantissa(random), -gap(random));
    pairs.emplace_back(i % 2 ? u : -u, i % 3 ? t : -t);
  }
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    // Real parts from one pair, imaginary parts from the next.
    const Complex u{pairs[i].first, pairs[i + 1].first}, t{pairs[i].second, pairs[i + 1].second};
    const auto x87 = [](long double a, double b) { return static_cast<double>(a + b); };
    const Complex sum{x87(u.Re, t.Re), x87(u.Im, t.Im)};
    const Complex difference{x87(u.Re, -t.Re), x87(u.Im, -t.Im)};
    Complex upper, lower, upperOnly;
    Sums(Load(u), Load(t), upper, lower);
    UpperSum(Load(u), Load(t), upperOnly);
    ASSERT_EQ(std::memcmp(&upper, &sum, sizeof sum), 0) << std::hexfloat << u.Re << " + " << t.Re;
    ASSERT_EQ(std::memcmp(&lower, &difference, sizeof sum), 0)
        << std::hexfloat << u.Re << " - " << t.Re;
    ASSERT_EQ(std::memcmp(&upperOnly, &sum, sizeof sum), 0)
        << std::hexfloat << u.Re << " + " << t.Re;
  }
}

TEST(TrimmedFFT, MatchesFFTOnExtremeBlocks) {
  std::vector<std::pair<std::string, std::vector<std::int16_t>>> blocks;
  for (const std::int16_t c :
       {std::int16_t{0}, std::int16_t{1}, std::int16_t{-1}, Lowest, Highest}) {
    blocks.emplace_back("all " + std::to_string(c), Filled(c));
  }
  for (const int phase : {0, 1}) {
    std::vector<std::int16_t> alternating(Width);
    for (std::int32_t t = 0; t < Width; ++t) alternating[t] = (t + phase) % 2 ? Lowest : Highest;
    blocks.emplace_back("alternating from " + std::to_string(alternating[0]), alternating);
  }
  for (std::int32_t at = 0; at < Width; ++at) {
    for (const std::int16_t c : {std::int16_t{1}, Lowest, Highest}) {
      std::vector<std::int16_t> impulse(Width, 0);
      impulse[at] = c;
      blocks.emplace_back("impulse " + std::to_string(c) + " at " + std::to_string(at), impulse);
    }
  }
  // Full-scale cosines and sines at every bin of the padded transform's lower
  // half, and ramps across the whole range.
  for (std::int32_t bin = 0; bin < 2 * Width; ++bin) {
    for (const bool sine : {false, true}) {
      std::vector<std::int16_t> tone(Width);
      for (std::int32_t t = 0; t < Width; ++t) {
        const double angle = 2 * std::numbers::pi * bin * t / (4 * Width);
        tone[t] = static_cast<std::int16_t>(
            std::lround(32767 * (sine ? std::sin(angle) : std::cos(angle))));
      }
      blocks.emplace_back((sine ? "sine at bin " : "cosine at bin ") + std::to_string(bin), tone);
    }
  }
  std::vector<std::int16_t> ramp(Width);
  for (std::int32_t t = 0; t < Width; ++t) ramp[t] = static_cast<std::int16_t>(Lowest + 257 * t);
  blocks.emplace_back("ramp", ramp);

  for (const auto& [name, samples] : blocks) {
    ASSERT_TRUE(SameBins(samples)) << name;
  }
}

TEST(TrimmedFFT, MatchesFFTForEveryWidth) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> sample(Lowest, Highest);
  for (std::int32_t width = 1; width <= Width; width *= 2) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::int16_t> samples(width);
      for (std::int16_t& x : samples) x = static_cast<std::int16_t>(sample(random));
      ASSERT_TRUE(SameBins(samples)) << "width " << width << " trial " << trial;
    }
  }
}

// Full-scale noise, small integers, mostly zeros (so that zero products meet
// zero samples) and noisy tones, in turn.
TEST(TrimmedFFT, MatchesFFTOnRandomBlocks) {
#ifdef __OPTIMIZE__
  int blocks = 20000;
#else
  int blocks = 2000;  // an unoptimised build, such as the sanitizers', is ten times slower
#endif
  if (const char* soak = std::getenv("TARVISK_TRIMMED_FFT_BLOCKS")) blocks = std::atoi(soak);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> full(Lowest, Highest);
  std::uniform_int_distribution<int> small(-3, 3);
  std::uniform_int_distribution<int> tenth(0, 9);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::int16_t> samples(Width);
  for (int block = 0; block < blocks; ++block) {
    const double frequency = unit(random) * std::numbers::pi;
    const double amplitude = unit(random) * 30000;
    for (std::int32_t t = 0; t < Width; ++t) {
      switch (block % 4) {
        case 0:
          samples[t] = static_cast<std::int16_t>(full(random));
          break;
        case 1:
          samples[t] = static_cast<std::int16_t>(small(random));
          break;
        case 2:
          samples[t] = static_cast<std::int16_t>(tenth(random) == 0 ? full(random) : 0);
          break;
        default:
          samples[t] =
              static_cast<std::int16_t>(amplitude * std::sin(frequency * t) + small(random) * 300);
      }
    }
    ASSERT_TRUE(SameBins(samples)) << "block " << block;
  }
}

}  // namespace
