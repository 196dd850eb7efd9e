// A synthetic 16-bit tone with known harmonics and noise, and the distortion
// readings it should give: the fixture of the distortion meter's tests and
// benchmark. Pure.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

struct DistortedTone {
  double hz = 1000.0;
  double levelDbfs = -1.0;           // the fundamental's peak; 0 dBFS is a peak of 32768
  std::vector<double> harmonicsDbc;  // H2, H3, ... relative to the fundamental
  double noiseRms = 0.0;             // white Gaussian noise, sample units, before rounding
  double offset = 0.0;               // DC, sample units

  double Peak() const { return 32768.0 * std::pow(10.0, levelDbfs / 20.0); }
  double HarmonicPeak(std::size_t h) const {
    return Peak() * std::pow(10.0, harmonicsDbc[h - 2] / 20.0);
  }
};

// `count` samples at rateHz, every component at a random phase, rounded to
// the nearest integer and held at -32768 and 32767 as a converter would.
// Harmonics above F/2 fold back below it, as sampling folds them.
inline std::vector<std::int16_t> Render(const DistortedTone& tone, std::uint32_t rateHz,
                                        std::size_t count, std::mt19937& random) {
  std::uniform_real_distribution<double> turn(0.0, 1.0);
  std::normal_distribution<double> hiss(0.0, tone.noiseRms);
  std::vector<long double> phases(tone.harmonicsDbc.size() + 1);
  std::vector<double> peaks(phases.size());
  for (std::size_t h = 1; h <= phases.size(); ++h) {
    phases[h - 1] = turn(random);
    peaks[h - 1] = h == 1 ? tone.Peak() : tone.HarmonicPeak(h);
  }
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    double value = tone.offset + (tone.noiseRms > 0 ? hiss(random) : 0.0);
    for (std::size_t h = 1; h <= phases.size(); ++h) {
      // Whole cycles taken out in extended precision: the phase stays exact
      // over the whole stretch.
      long double cycles = static_cast<long double>(h) * tone.hz * i / rateHz + phases[h - 1];
      cycles -= std::floor(cycles);
      value += peaks[h - 1] * std::sin(2.0 * std::numbers::pi * static_cast<double>(cycles));
    }
    samples[i] = static_cast<std::int16_t>(std::clamp(std::round(value), -32768.0, 32767.0));
  }
  return samples;
}

// The readings in dB the tone should give. Rounding adds white noise of
// 1/12 squared sample units (the quantisation step is 1) to the Gaussian
// noise, spread evenly from 0 to F/2. A harmonic counts in THD where it lies
// below F/2 and as noise where it folds; THD+N takes what lies between 20 Hz
// and min(20 kHz, F/2).
struct DistortionTruth {
  double thdDb = 0.0;
  double thdPlusNoiseDb = 0.0;
  double sinadDb = 0.0;
  double snrDb = 0.0;
};

inline DistortionTruth TruthOf(const DistortedTone& tone, std::uint32_t rateHz) {
  const double nyquist = rateHz / 2.0;
  const double noise = tone.noiseRms * tone.noiseRms + 1.0 / 12.0;
  const double bandHigh = std::min(20000.0, nyquist);
  double harmonics = 0.0;   // powers, squared sample units
  double otherTones = 0.0;  // harmonics that fold, and those past the 9th: noise
  double inBand = noise * (bandHigh - 20.0) / nyquist;
  for (std::size_t h = 2; h < tone.harmonicsDbc.size() + 2; ++h) {
    const double power = tone.HarmonicPeak(h) * tone.HarmonicPeak(h) / 2.0;
    const double hz = h * tone.hz;
    const double alias = std::fabs(hz - rateHz * std::round(hz / rateHz));
    (hz < nyquist && h <= 9 ? harmonics : otherTones) += power;
    if (alias >= 20.0 && alias < bandHigh) inBand += power;
  }
  const double signal = tone.Peak() * tone.Peak() / 2.0;
  const auto db = [](double powerRatio) { return 10.0 * std::log10(powerRatio); };
  return {db(harmonics / signal), db(inBand / signal),
          db(signal / (harmonics + otherTones + noise)), db(signal / (otherTones + noise))};
}
