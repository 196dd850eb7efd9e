// The spectrum on a decibel scale: a column's magnitude as a value the trace
// renderer draws at the row of its level, 0 dBFS at the top and the screen's
// depth at the spectrum's zero row.
#pragma once

#include <cstdint>
#include <span>

// Draw decibel values with this gain divisor and the spectrum scale. A power
// of two makes the row formula exact: value v lands in row
// floor((32768 - v) * scale / 32768), with no rounding to straddle a row.
constexpr std::uint32_t kDecibelGainDivisor = 32768;

// Depth of the screen, in dB, for a gain position 0 ... 20: 20 dB at the
// least gain, 5 dB more per step, 120 dB at the most, which reaches the
// noise floor of 16-bit samples (about -119 dBFS per column for a block of
// rounding noise).
double DecibelDepth(std::int32_t gainPosition);

// The value for an unrounded spectrum magnitude (SpectrumMagnitudes) whose
// level is L dBFS: drawn with kDecibelGainDivisor and `scale` (an integral
// number of rows, SpectrumScale) it lands in row floor(-L / depthDb * scale),
// that is row 0 for 0 dBFS and above, and row `scale` (the zero row) for
// -depthDb and below. A zero magnitude draws at the zero row too: the result
// is always 0 ... 32767, never NaN or overflowed.
std::int16_t DecibelValue(long double magnitude, double depthDb, float scale);

// The same for a level already in dBFS (a column of the analyser): row
// floor(-levelDb / depthDb * scale), clamped to 0 ... scale. -infinity and
// NaN draw at the zero row, +infinity at row 0. DecibelValue(m) is
// DecibelValueOfLevel(DbfsOfSpectrumMagnitude(m)), to the bit.
std::int16_t DecibelValueOfLevel(double levelDb, double depthDb, float scale);

// DecibelValue for every column: values[k] from magnitudes[k]; same sizes.
void DecibelFrame(std::span<const long double> magnitudes, double depthDb, float scale,
                  std::span<std::int16_t> values);

// DecibelValueOfLevel for every column: values[k] from levelsDb[k]; same
// sizes.
void DecibelFrameOfLevels(std::span<const double> levelsDb, double depthDb, float scale,
                          std::span<std::int16_t> values);
