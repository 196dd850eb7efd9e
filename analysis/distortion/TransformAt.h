// The transform of windowed samples at any frequency, between the bins as
// well as on them. The bins of a transform only sample a tone's window lobe;
// its frequency and amplitude lie at the top of the lobe, which a search on
// this finds to far better than a bin.
#pragma once

#include <complex>
#include <optional>
#include <span>

// X(f) = sum_n y[n] exp(-2 pi i f (n - N/2) / N), n = 0 ... N - 1, with f in
// bins (cycles per N samples, any real value) and N = windowed.size(), a
// multiple of 4.
// Timed from the middle, so a symmetric window's phase does not turn with f.
// For a sine of peak A whose frequency is f, |X(f)| = A * sum(w) / 2, whatever
// f's offset from the bins. Pure.
std::complex<double> TransformAt(std::span<const double> windowed, double bin);

// The frequency, in bins, where |X(f)| peaks, searched by Newton steps on
// |X(f)|^2 from startBin. Empty where the search does not settle within one
// bin of startBin: no peak there. Pure.
std::optional<double> PeakTop(std::span<const double> windowed, double startBin);
