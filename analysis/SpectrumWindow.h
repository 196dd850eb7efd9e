// The windows a long spectrum is taken through. Periodic (the point after
// the last would repeat the first), as a transform of the window's own
// length expects, so a tone on a bin's centre leaks nothing into the other
// bins but the window's own few.
#pragma once

#include <cstdint>
#include <span>

enum class SpectrumWindowKind : std::uint8_t { Rectangle, Hann, BlackmanHarris, FlatTop };

// w[n] for n = 0 ... N - 1, N = w.size(), each a sum of cosines
// a0 - a1 cos(2 pi n/N) + a2 cos(4 pi n/N) - ...:
//   Hann             0.5, 0.5
//   Blackman-Harris  0.35875, 0.48829, 0.14128, 0.01168 (four terms)
//   flat top         0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368
// and 1 throughout for the rectangle. Pure.
void FillSpectrumWindow(SpectrumWindowKind kind, std::span<double> w);

// w[n] = sum_t c[t] cos(2 pi t n/N), n = 0 ... N - 1, N = w.size(): any
// periodic cosine-sum window, its coefficients' signs included (Hann is
// {0.5, -0.5}). Pure.
void FillCosineSumWindow(std::span<const long double> c, std::span<double> w);

// The window's coherent gain times N: the sum of its points. A sine of peak
// A on a bin's centre gives |X_k| = A * sum / 2.
double WindowSum(std::span<const double> w);
