// The distortion readouts against synthetic 16-bit tones whose fundamental,
// harmonics and noise are known: the accuracy goals at every rate, the
// quantisation floor of a rounded sine, and the inputs that have no reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/Dbfs.h"
#include "analysis/distortion/DistortionMeter.h"
#include "analysis/distortion/TransformAt.h"
#include "tests/support/DistortedTone.h"

namespace {

constexpr std::uint32_t kRates[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};

// The goals: fundamental's level within 0.05 dB, frequency within 0.01 %,
// THD within 0.2 dB (-20 to -80 dB), THD+N within 0.3 dB (-20 to -90 dB).
constexpr double kLevelDb = 0.05;
constexpr double kFrequency = 1e-4;
constexpr double kThdDb = 0.2;
constexpr double kThdPlusNoiseDb = 0.3;

std::string Describe(const DistortedTone& tone, std::uint32_t rate) {
  std::string text = std::to_string(tone.hz) + " Hz at " + std::to_string(rate) + "/s, " +
                     std::to_string(tone.levelDbfs) + " dBFS, noise " +
                     std::to_string(tone.noiseRms) + ", harmonics dBc";
  for (const double h : tone.harmonicsDbc) text += " " + std::to_string(h);
  return text;
}

// The largest error seen, printed with the test's result for the record.
struct Worst {
  const char* what;
  double value = 0.0;
  void Add(double error) { value = std::max(value, std::fabs(error)); }
  ~Worst() { std::cout << "worst " << what << ": " << value << "\n"; }
};

// A periodic window's transform between the bins, against a plain sum in
// extended precision, over several strides of its stepped turning factor.
TEST(TransformAtTest, EqualsAPlainSumOnAndBetweenBins) {
  constexpr std::size_t kN = 1000;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-1e4, 1e4);
  std::vector<double> y(kN);
  for (double& v : y) v = value(random);
  for (const double bin : {0.0, 1.0, 7.25, 100.5, 333.3333, 499.999, -12.75}) {
    std::complex<long double> expected = 0.0L;
    for (std::size_t n = 0; n < kN; ++n) {
      const long double angle = -2.0L * std::numbers::pi_v<long double> * bin *
                                (static_cast<long double>(n) - kN / 2) / kN;
      expected += static_cast<long double>(y[n]) * std::polar(1.0L, angle);
    }
    const std::complex<double> x = TransformAt(y, bin);
    EXPECT_NEAR(x.real(), static_cast<double>(expected.real()), 1e-6) << "bin " << bin;
    EXPECT_NEAR(x.imag(), static_cast<double>(expected.imag()), 1e-6) << "bin " << bin;
  }
}

TEST(TransformAtTest, PeakTopFindsAWindowedTonesFrequency) {
  constexpr std::size_t kN = 4096;
  for (const double bin : {200.0, 200.5, 1234.567, 1500.01}) {
    std::vector<double> y(kN);
    for (std::size_t n = 0; n < kN; ++n) {
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / kN);
      y[n] = hann * 1000.0 * std::cos(2 * std::numbers::pi * bin * n / kN + 0.3);
    }
    const std::optional<double> top = PeakTop(y, std::round(bin));
    ASSERT_TRUE(top.has_value()) << "bin " << bin;
    EXPECT_NEAR(*top, bin, 1e-6) << "bin " << bin;
    // A sine of peak A reads A sum(w) / 2 at its frequency; sum(w) = N / 2.
    EXPECT_NEAR(std::abs(TransformAt(y, *top)) / (1000.0 * kN / 4), 1.0, 1e-9) << "bin " << bin;
  }
  // Nothing bends down over silence.
  EXPECT_FALSE(PeakTop(std::vector<double>(kN, 0.0), 100.0).has_value());
}

DistortionReadout Measure(DistortionMeter& meter, const DistortedTone& tone, std::uint32_t rate,
                          std::mt19937& random) {
  return meter.Measure(Render(tone, rate, meter.Length(), random), rate);
}

// Frequencies from just above the lowest the window allows to just below
// the highest, off the bins and on one, at levels from near full scale to
// -60 dBFS, clean and in noise 40 dB under the tone.
TEST(DistortionMeterTest, ReadsTheFundamentalAtEveryRate) {
  DistortionMeter meter;
  std::mt19937 random(11);
  Worst frequency{"fundamental's frequency error, relative"};
  Worst level{"fundamental's level error, dB"};
  for (const std::uint32_t rate : kRates) {
    const double frequencies[] = {meter.LowestFundamentalHz(rate) * 1.02,
                                  50.0 * std::sqrt(2.0),
                                  997.0,
                                  rate * 1000.0 / meter.Length(),
                                  rate * 0.2377,
                                  meter.HighestFundamentalHz(rate) * 0.99};
    for (const double hz : frequencies) {
      for (const double dbfs : {-0.5, -20.0, -60.0}) {
        for (const bool noisy : {false, true}) {
          DistortedTone tone{hz, dbfs, {-50.0, -60.0}};
          tone.noiseRms = noisy ? tone.Peak() / std::sqrt(2.0) / 100.0 : 0.0;
          const DistortionReadout readout = Measure(meter, tone, rate, random);
          ASSERT_EQ(readout.state, DistortionState::Measured) << Describe(tone, rate);
          EXPECT_NEAR(*readout.frequencyHz / hz, 1.0, kFrequency) << Describe(tone, rate);
          EXPECT_NEAR(*readout.levelDbfs, dbfs, kLevelDb) << Describe(tone, rate);
          frequency.Add(*readout.frequencyHz / hz - 1.0);
          level.Add(*readout.levelDbfs - dbfs);
        }
      }
    }
  }
}

// The harmonics' shape, in dB relative to one another, scaled to each THD.
std::vector<double> Harmonics(const std::vector<double>& shape, double thdDb) {
  double power = 0.0;
  for (const double db : shape) power += std::pow(10.0, db / 10.0);
  std::vector<double> dbc;
  for (const double db : shape) dbc.push_back(db + thdDb - 10.0 * std::log10(power));
  return dbc;
}

TEST(DistortionMeterTest, ReadsKnownHarmonics) {
  constexpr double kNone = -400.0;
  const std::vector<std::vector<double>> shapes = {
      {0.0},
      {kNone, 0.0},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {0, -6, -12, -18, -24, -30, -36, -42},
  };
  DistortionMeter meter;
  std::mt19937 random(5);
  Worst thd{"THD error, dB"};
  Worst thdPlusNoise{"THD+N error with harmonics, dB"};
  Worst harmonic{"H2-H5 error (those from -90 dBc), dB"};
  for (const std::uint32_t rate : kRates) {
    for (const double hz : {997.0, rate * 0.0413 + 0.37}) {
      for (const double dbfs : {-3.0, -12.0}) {
        for (const double thdDb : {-20.0, -40.0, -60.0, -80.0}) {
          for (const std::vector<double>& shape : shapes) {
            const DistortedTone tone{hz, dbfs, Harmonics(shape, thdDb)};
            const DistortionTruth truth = TruthOf(tone, rate);
            const DistortionReadout readout = Measure(meter, tone, rate, random);
            ASSERT_EQ(readout.state, DistortionState::Measured) << Describe(tone, rate);
            EXPECT_NEAR(RatioDb(*readout.thd), truth.thdDb, kThdDb) << Describe(tone, rate);
            EXPECT_NEAR(RatioDb(*readout.thdPlusNoise), truth.thdPlusNoiseDb, kThdPlusNoiseDb)
                << Describe(tone, rate);
            thd.Add(RatioDb(*readout.thd) - truth.thdDb);
            thdPlusNoise.Add(RatioDb(*readout.thdPlusNoise) - truth.thdPlusNoiseDb);
            for (std::size_t h = 2; h <= 5 && h * hz < rate / 2.0; ++h) {
              // Every harmonic below F/2 is read, those the tone lacks as well.
              ASSERT_TRUE(readout.harmonics[h - 2].has_value()) << "H" << h;
              if (dbfs != -3.0 || h - 2 >= tone.harmonicsDbc.size() ||
                  tone.harmonicsDbc[h - 2] < -90.0) {
                continue;
              }
              const double error = RatioDb(*readout.harmonics[h - 2]) - tone.harmonicsDbc[h - 2];
              EXPECT_NEAR(error, 0.0, kThdDb) << "H" << h << ", " << Describe(tone, rate);
              harmonic.Add(error);
            }
          }
        }
      }
    }
  }
}

// Tones in white noise, alone and with a third harmonic that holds a
// quarter of the distortion's power, from -20 to -90 dB of THD+N.
// Noise measured over 16384 samples scatters from one stretch to the next
// by 0.09 dB (one standard deviation, the noise's own), so the goal's
// 0.3 dB is checked on the mean of four stretches, which scatters by half
// that, and every single reading within five deviations.
TEST(DistortionMeterTest, ReadsNoiseAndDistortion) {
  constexpr int kStretches = 4;
  constexpr double kSingleDb = 0.45;
  DistortionMeter meter;
  std::mt19937 random(17);
  Worst thdPlusNoise{"THD+N mean error in noise, dB"};
  Worst sinad{"SINAD mean error, dB"};
  Worst snr{"SNR mean error, dB"};
  Worst single{"THD+N, SINAD and SNR single reading's error in noise, dB"};
  for (const std::uint32_t rate : kRates) {
    const double nyquist = rate / 2.0;
    const double band = (std::min(20000.0, nyquist) - 20.0) / nyquist;
    for (const double hz : {1000.0 * std::sqrt(2.0), rate * 0.19 + 0.3}) {
      for (double target = -20.0; target >= -90.0; target -= 10.0) {
        for (const bool harmonic : {false, true}) {
          DistortedTone tone{hz, target >= -40.0 ? -6.0 : -1.0, {}};
          if (harmonic) tone.harmonicsDbc = {-400.0, target - 6.0};
          // The noise that brings the band's power to the target beside the
          // harmonic (in the band at these frequencies) and the rounding's.
          const double signal = tone.Peak() * tone.Peak() / 2.0;
          const double wanted = signal * std::pow(10.0, target / 10.0) * (harmonic ? 0.75 : 1.0);
          tone.noiseRms = std::sqrt(wanted / band - 1.0 / 12.0);
          const DistortionTruth truth = TruthOf(tone, rate);
          ASSERT_NEAR(truth.thdPlusNoiseDb, target, 0.01) << Describe(tone, rate);
          double errors[3] = {};  // THD+N, SINAD, SNR: the mean over the stretches
          for (int stretch = 0; stretch < kStretches; ++stretch) {
            const DistortionReadout readout = Measure(meter, tone, rate, random);
            ASSERT_EQ(readout.state, DistortionState::Measured) << Describe(tone, rate);
            const double error[3] = {RatioDb(*readout.thdPlusNoise) - truth.thdPlusNoiseDb,
                                     RatioDb(*readout.sinad) - truth.sinadDb,
                                     RatioDb(*readout.snr) - truth.snrDb};
            for (int i = 0; i < 3; ++i) {
              EXPECT_NEAR(error[i], 0.0, kSingleDb)
                  << "reading " << i << ", " << Describe(tone, rate);
              single.Add(error[i]);
              errors[i] += error[i] / kStretches;
            }
          }
          EXPECT_NEAR(errors[0], 0.0, kThdPlusNoiseDb) << "THD+N, " << Describe(tone, rate);
          EXPECT_NEAR(errors[1], 0.0, kThdPlusNoiseDb) << "SINAD, " << Describe(tone, rate);
          EXPECT_NEAR(errors[2], 0.0, kThdPlusNoiseDb) << "SNR, " << Describe(tone, rate);
          thdPlusNoise.Add(errors[0]);
          sinad.Add(errors[1]);
          snr.Add(errors[2]);
        }
      }
    }
  }
}

// A sine at -1 dBFS rounded to 16 bits, no dither: its only noise is the
// rounding's, Q^2 / 12 with the step Q = 1, spread evenly from 0 to F/2. Over
// the fundamental's power P = (32768 * 10^(-1/20))^2 / 2 and in the band's
// share of it, (min(20 kHz, F/2) - 20 Hz) / (F/2), the floor is
//   THD+N = 10 log10(Q^2 / 12 * share / P) = -97.5 dB at 44100/s,
// -97.1 dB at 32000/s and below. The frequencies are off the bins and of no
// short period, so the rounding's error is spread rather than gathered on a
// few harmonics. It is read within the THD+N goal's 0.3 dB, not merely the
// 1.5 dB asked of it; through the four-term Blackman-Harris window the
// sidelobes would read -86 to -94 dB.
TEST(DistortionMeterTest, ARoundedSineReadsTheQuantisationFloor) {
  DistortionMeter meter;
  std::mt19937 random(23);
  Worst floor{"THD+N error from the quantisation floor, dB"};
  for (const std::uint32_t rate : kRates) {
    const double nyquist = rate / 2.0;
    const double share = (std::min(20000.0, nyquist) - 20.0) / nyquist;
    for (const double hz : {997.0, rate * 0.1234567}) {
      const DistortedTone tone{hz, -1.0, {}};
      const double peak = 32768.0 * std::pow(10.0, -1.0 / 20.0);
      const double floorDb = 10.0 * std::log10(1.0 / 12.0 * share / (peak * peak / 2.0));
      const DistortionReadout readout = Measure(meter, tone, rate, random);
      ASSERT_EQ(readout.state, DistortionState::Measured) << Describe(tone, rate);
      EXPECT_NEAR(RatioDb(*readout.thdPlusNoise), floorDb, kThdPlusNoiseDb) << Describe(tone, rate);
      floor.Add(RatioDb(*readout.thdPlusNoise) - floorDb);
    }
  }
}

// A fundamental at 0.15 F: its second and third harmonics lie below F/2 and
// count in THD; its fourth folds to 0.4 F, where it is noise.
TEST(DistortionMeterTest, OnlyHarmonicsBelowHalfTheRateCountInThd) {
  DistortionMeter meter;
  std::mt19937 random(29);
  for (const std::uint32_t rate : kRates) {
    const DistortedTone tone{rate * 0.15 + 0.77, -3.0, {-40.0, -400.0, -30.0}};
    const DistortionTruth truth = TruthOf(tone, rate);
    const DistortionReadout readout = Measure(meter, tone, rate, random);
    ASSERT_EQ(readout.state, DistortionState::Measured) << Describe(tone, rate);
    EXPECT_NEAR(RatioDb(*readout.thd), -40.0, kThdDb) << Describe(tone, rate);
    EXPECT_NEAR(RatioDb(*readout.thdPlusNoise), truth.thdPlusNoiseDb, kThdPlusNoiseDb)
        << Describe(tone, rate);
    EXPECT_NEAR(RatioDb(*readout.snr), truth.snrDb, kThdPlusNoiseDb) << Describe(tone, rate);
    EXPECT_TRUE(readout.harmonics[1].has_value()) << Describe(tone, rate);
    EXPECT_FALSE(readout.harmonics[2].has_value()) << Describe(tone, rate);
    EXPECT_FALSE(readout.harmonics[3].has_value()) << Describe(tone, rate);
  }
  // Above F/4 no harmonic lies below F/2: no THD, the rest as ever.
  const DistortedTone high{44100 * 0.3, -3.0, {}};
  const DistortionReadout readout = Measure(meter, high, 44100, random);
  ASSERT_EQ(readout.state, DistortionState::Measured);
  EXPECT_FALSE(readout.thd.has_value());
  EXPECT_FALSE(readout.harmonics[0].has_value());
  EXPECT_NEAR(RatioDb(*readout.thdPlusNoise), TruthOf(high, 44100).thdPlusNoiseDb, kThdPlusNoiseDb);
}

// A readout that says why it has no value, and shows none at all.
void ExpectNoValues(const DistortionReadout& readout, DistortionState state,
                    const std::string& name) {
  EXPECT_EQ(readout.state, state) << name;
  EXPECT_FALSE(readout.frequencyHz || readout.levelDbfs || readout.thd || readout.thdPlusNoise ||
               readout.sinad || readout.snr)
      << name;
  for (const std::optional<double>& h : readout.harmonics) EXPECT_FALSE(h.has_value()) << name;
}

// Only the newest Length() samples count, and DC changes nothing: the same
// tone and noise, with an offset and garbage before them, read the same.
TEST(DistortionMeterTest, MeasuresTheNewestSamplesWithoutTheirOffset) {
  DistortionMeter meter;
  const DistortedTone tone{1234.5, -6.0, {-70.0, -75.0}, 2.0};
  DistortedTone offset = tone;
  offset.offset = 10000.0;
  std::mt19937 random(31);
  const std::vector<std::int16_t> plain = Render(tone, 44100, meter.Length(), random);
  random.seed(31);
  std::vector<std::int16_t> longer(5000);
  const std::vector<std::int16_t> offsetTone = Render(offset, 44100, meter.Length(), random);
  longer.insert(longer.end(), offsetTone.begin(), offsetTone.end());
  std::uniform_int_distribution<int> full(-32768, 32767);
  for (std::size_t i = 0; i < 5000; ++i) longer[i] = static_cast<std::int16_t>(full(random));
  const DistortionReadout expected = meter.Measure(plain, 44100);
  const DistortionReadout readout = meter.Measure(longer, 44100);
  ASSERT_EQ(readout.state, DistortionState::Measured);
  EXPECT_NEAR(*readout.levelDbfs, *expected.levelDbfs, 1e-6);
  EXPECT_NEAR(RatioDb(*readout.thd), RatioDb(*expected.thd), 0.01);
  EXPECT_NEAR(RatioDb(*readout.thdPlusNoise), RatioDb(*expected.thdPlusNoise), 0.01);
  EXPECT_NEAR(RatioDb(*readout.thdPlusNoise), TruthOf(tone, 44100).thdPlusNoiseDb, kThdPlusNoiseDb);
  // The two parts of a ring read as the stretch they make, wherever it is
  // split.
  const std::span<const std::int16_t> whole(longer);
  for (const std::size_t split :
       {std::size_t{0}, std::size_t{3000}, std::size_t{9000}, whole.size() - 100, whole.size()}) {
    const DistortionReadout parts = meter.Measure(whole.first(split), whole.subspan(split), 44100);
    ASSERT_EQ(parts.state, DistortionState::Measured) << "split " << split;
    EXPECT_EQ(*parts.levelDbfs, *readout.levelDbfs) << "split " << split;
    EXPECT_EQ(*parts.thdPlusNoise, *readout.thdPlusNoise) << "split " << split;
  }
  const std::span<const std::int16_t> shorter = std::span(plain).first(plain.size() - 1);
  ExpectNoValues(meter.Measure(shorter, 44100), DistortionState::TooFewSamples, "one short");
  ExpectNoValues(meter.Measure(shorter.first(100), shorter.subspan(100), 44100),
                 DistortionState::TooFewSamples, "one short in two parts");
}

// The inputs with no fundamental to measure: each says why, and shows no
// value at all.
TEST(DistortionMeterTest, BadInputHasNoValue) {
  DistortionMeter meter;
  const std::size_t n = meter.Length();
  std::mt19937 random(37);
  const auto square = [&](double period) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = std::fmod(i / period, 1.0) < 0.5 ? 32767 : -32768;
    return s;
  };
  const auto clicks = [&](std::size_t every) {
    std::vector<std::int16_t> s(n, 0);
    for (std::size_t i = 17; i < n; i += every) s[i] = 20000;
    return s;
  };
  const auto tone = [&](DistortedTone t, std::uint32_t rate) { return Render(t, rate, n, random); };
  std::vector<std::int16_t> noisyDc = tone({1000.0, -400.0, {}, 0.7, 1234.0}, 44100);
  std::vector<std::int16_t> threeTones(n, 0);
  for (const double hz : {1000.0, 1500.5, 2750.25}) {
    const std::vector<std::int16_t> one = tone({hz, -12.0, {}}, 44100);
    for (std::size_t i = 0; i < n; ++i)
      threeTones[i] = static_cast<std::int16_t>(threeTones[i] + one[i]);
  }
  std::normal_distribution<double> hiss(0.0, 3000.0);
  std::vector<std::int16_t> noise(n);
  for (std::int16_t& s : noise) s = static_cast<std::int16_t>(std::round(hiss(random)));
  struct Case {
    const char* name;
    std::vector<std::int16_t> samples;
    std::uint32_t rate;
    DistortionState state;
  };
  const Case cases[] = {
      {"silence", std::vector<std::int16_t>(n, 0), 44100, DistortionState::Silence},
      {"DC", std::vector<std::int16_t>(n, 1234), 44100, DistortionState::Constant},
      {"DC at the negative rail", std::vector<std::int16_t>(n, -32768), 8000,
       DistortionState::Constant},
      {"DC with an LSB of noise", noisyDc, 44100, DistortionState::NoFundamental},
      {"full-scale square, 1 kHz", square(44.1), 44100, DistortionState::Clipped},
      {"full-scale square, 100 Hz", square(60.0), 6000, DistortionState::Clipped},
      {"sine clipped 3.5 dB", tone({440.0, 3.5, {}}, 22050), 22050, DistortionState::Clipped},
      {"one click", clicks(n), 44100, DistortionState::NoFundamental},
      {"clicks at 100 Hz", clicks(441), 44100, DistortionState::NoFundamental},
      {"white noise", noise, 32000, DistortionState::NoFundamental},
      {"three equal tones", threeTones, 44100, DistortionState::NoFundamental},
      {"10 Hz", tone({10.0, -6.0, {}}, 44100), 44100, DistortionState::TooLow},
      {"just below the lowest", tone({meter.LowestFundamentalHz(11025) * 0.97, -6.0, {}}, 11025),
       11025, DistortionState::TooLow},
      {"just above the highest",
       tone({meter.HighestFundamentalHz(16000) * 1.0005, -6.0, {}}, 16000), 16000,
       DistortionState::TooHigh},
      {"2 bins below F/2", tone({8000 - 2 * 16000.0 / n, -6.0, {}}, 16000), 16000,
       DistortionState::TooHigh},
  };
  for (const Case& c : cases) {
    ExpectNoValues(meter.Measure(c.samples, c.rate), c.state, c.name);
  }
  // A sine at full scale touches the rails a few times a cycle: it is
  // measured, not clipped.
  const DistortionReadout full = meter.Measure(tone({997.0, 0.0, {}}, 44100), 44100);
  EXPECT_EQ(full.state, DistortionState::Measured);
  EXPECT_NEAR(*full.levelDbfs, 0.0, kLevelDb);
}

}  // namespace
