// What the distortion readouts show of one stretch of samples, and why a
// reading may have no value. The definitions, after IEEE 1241 and AES17:
//   fundamental  the strongest sinusoid: its frequency, and its peak A_1 as a
//                level in dBFS (0 dBFS: a sine of peak 32768);
//   harmonic h   the sinusoid at exactly h times the fundamental's
//                frequency, of peak A_h;
//   THD          sqrt(A_2^2 + ... + A_9^2) / A_1, over the harmonics below
//                F/2 (F the sample rate) whose window lobe lies wholly below
//                it; the aliases of those above F/2 count as noise;
//   THD+N        the RMS of everything but the fundamental and DC, between
//                20 Hz and min(20 kHz, F/2), over the fundamental's RMS
//                (A_1 / sqrt 2);
//   SINAD        the fundamental's RMS over the RMS of everything but it and
//                DC, from 0 to F/2: the whole band, where THD+N leaves out
//                what lies below 20 Hz and above 20 kHz (in dB, SINAD is
//                -THD+N where nothing does);
//   SNR          as SINAD, with the harmonics of THD left out as well.
// Every ratio is of amplitudes (RMS to RMS): 20 log10 gives its decibels.
// THD+N is relative to the fundamental, not the whole signal; the two differ
// by at most 0.05 dB at -20 dB and less below.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

enum class DistortionState : std::uint8_t {
  Measured,       // every reading that has something to measure holds a value
  TooFewSamples,  // fewer samples than the meter's length
  Silence,        // every sample 0
  Constant,       // every sample the same non-zero value: DC alone
  Clipped,        // at least 1 % of the samples at -32768 or 32767
  NoFundamental,  // no sinusoid holds half the power about the mean
  TooLow,         // the fundamental's lobe would reach DC's or its second harmonic's
  TooHigh,        // the fundamental's lobe would reach F/2
};

struct DistortionReadout {
  DistortionState state = DistortionState::TooFewSamples;
  // Each is empty unless state is Measured. THD and the harmonics are empty
  // as well where the harmonic does not lie below F/2 (THD: where none does).
  std::optional<double> frequencyHz;  // the fundamental's
  std::optional<double> levelDbfs;    // the fundamental's peak
  std::optional<double> thd;          // amplitude ratios, as defined above
  std::optional<double> thdPlusNoise;
  std::optional<double> sinad;
  std::optional<double> snr;
  // A_2 / A_1 ... A_5 / A_1: a harmonic's level in dBc is RatioDb of it, its
  // level in dBFS that plus levelDbfs.
  std::array<std::optional<double>, 4> harmonics;
};

// An amplitude ratio in decibels and in percent. The readout's ratios are
// finite and greater than 0 wherever they hold a value.
inline double RatioDb(double amplitudeRatio) { return 20.0 * std::log10(amplitudeRatio); }
inline double RatioPercent(double amplitudeRatio) { return 100.0 * amplitudeRatio; }
