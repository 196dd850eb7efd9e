// Levels relative to digital full scale. 0 dBFS is a full-scale sine: peak
// 32768, the magnitude of -32768, so the spectrum's full-scale sine is a
// power of two (16384 spectrum units) and a full-scale square wave reads
// +3 dBFS. A sine of peak 32767 reads -0.0003 dBFS.
#pragma once

#include <cmath>

constexpr double kFullScalePeak = 32768.0;

// Peak amplitude in sample units to dBFS; 0 gives -infinity, never NaN.
inline double DbfsOfPeak(double peak) { return 20.0 * std::log10(peak / kFullScalePeak); }

// RMS in sample units to dBFS: a sine's RMS is its peak / sqrt(2).
inline double DbfsOfRms(double rms) { return DbfsOfPeak(rms * std::sqrt(2.0)); }

// An unrounded spectrum magnitude (|X_k| / 256 of the 1024-point padded
// transform) to dBFS: a sine shows half its peak at its bin.
inline double DbfsOfSpectrumMagnitude(long double magnitude) {
  return DbfsOfPeak(static_cast<double>(2.0L * magnitude));
}
