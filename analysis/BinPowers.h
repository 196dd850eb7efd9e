// The power of each bin of a windowed transform, relative to a full-scale
// sine: the quantity the analyser averages, since levels cannot be averaged
// by adding them. 1 is 0 dBFS, as BinLevels reads it.
#pragma once

#include <complex>
#include <span>

// power[k] = (2 |X_k| / windowSum / 32768)^2 for every k of the shorter of
// the two spans. Pure.
void BinPowers(std::span<const std::complex<double>> bins, double windowSum,
               std::span<double> power);

// levels[k] = 10 log10(power[k]) dBFS for every k of the shorter of the two
// spans; a power of 0 gives -infinity, never NaN. Pure.
void PowerLevels(std::span<const double> power, std::span<double> levels);
