// The level of each bin of a windowed transform, in dBFS: 0 dBFS is a
// full-scale sine (peak 32768) on a bin's centre, whatever the window, and
// the rectangle on a padded block gives the same levels as the design's
// decibel spectrum.
#pragma once

#include <complex>
#include <span>

// levels[k] = 20 log10(2 |X_k| / windowSum / 32768) for every k of the
// shorter of the two spans; a zero bin gives -infinity, never NaN. Pure.
void BinLevels(std::span<const std::complex<double>> bins, double windowSum,
               std::span<double> levels);
