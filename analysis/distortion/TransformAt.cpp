#include "analysis/distortion/TransformAt.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

// The turning factor exp(-2 pi i f m / N) is stepped by one multiplication
// and set afresh from the sine and cosine every kStride samples, so that its
// rounding never grows past a few hundred steps' worth (1e-14).
constexpr std::size_t kStride = 1024;

struct Turn {
  double re;
  double im;
};

// exp(-2 pi i bin m / N), the whole turns taken out in extended precision so
// that a long stretch keeps its phase to the last bits of a double.
Turn TurnAt(double bin, std::ptrdiff_t m, std::size_t points) {
  const auto n = static_cast<long double>(points);
  const long double cycles = std::fmod(static_cast<long double>(bin) * m, n) / n;
  const long double angle = -2.0L * std::numbers::pi_v<long double> * cycles;
  return {static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle))};
}

Turn Times(Turn a, Turn b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// Sums of y[n] m^p exp(-2 pi i f m / N), m = n - N/2, for p = 0 ... Powers - 1.
// Four samples are taken at a time, each with its own turning factor and
// sums, so that no step waits on the one before.
template <int Powers>
void Moments(std::span<const double> y, double bin, double (&re)[Powers], double (&im)[Powers]) {
  constexpr std::size_t kLanes = 4;
  const std::size_t points = y.size();
  assert(points % kLanes == 0);
  double sumRe[Powers][kLanes] = {};
  double sumIm[Powers][kLanes] = {};
  const auto half = static_cast<std::ptrdiff_t>(points / 2);
  Turn offsets[kLanes] = {{1.0, 0.0}, TurnAt(bin, 1, points)};
  for (std::size_t lane = 2; lane < kLanes; ++lane) {
    offsets[lane] = Times(offsets[lane - 1], offsets[1]);
  }
  const Turn step = TurnAt(bin, kLanes, points);
  for (std::size_t start = 0; start < points; start += kStride) {
    const Turn first = TurnAt(bin, static_cast<std::ptrdiff_t>(start) - half, points);
    double turnRe[kLanes];
    double turnIm[kLanes];
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      const Turn turn = Times(first, offsets[lane]);
      turnRe[lane] = turn.re;
      turnIm[lane] = turn.im;
    }
    const std::size_t end = std::min(points, start + kStride);
    for (std::size_t n = start; n < end; n += kLanes) {
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        double weight = y[n + lane];
        const auto m = static_cast<double>(static_cast<std::ptrdiff_t>(n + lane) - half);
        for (int p = 0; p < Powers; ++p) {
          sumRe[p][lane] += weight * turnRe[lane];
          sumIm[p][lane] += weight * turnIm[lane];
          weight *= m;
        }
        const double turned = turnRe[lane] * step.re - turnIm[lane] * step.im;
        turnIm[lane] = turnRe[lane] * step.im + turnIm[lane] * step.re;
        turnRe[lane] = turned;
      }
    }
  }
  for (int p = 0; p < Powers; ++p) {
    re[p] = (sumRe[p][0] + sumRe[p][1]) + (sumRe[p][2] + sumRe[p][3]);
    im[p] = (sumIm[p][0] + sumIm[p][1]) + (sumIm[p][2] + sumIm[p][3]);
  }
}

}  // namespace

std::complex<double> TransformAt(std::span<const double> windowed, double bin) {
  double re[1];
  double im[1];
  Moments(windowed, bin, re, im);
  return {re[0], im[0]};
}

std::optional<double> PeakTop(std::span<const double> windowed, double startBin) {
  // X' = -i k S1 and X'' = -k^2 S2 for the moments S1, S2 and k = 2 pi / N;
  // g = |X|^2 has g' = 2 Re(conj(X) X') and g'' = 2 (|X'|^2 + Re(conj(X) X'')).
  const double k = 2.0 * std::numbers::pi / static_cast<double>(windowed.size());
  double bin = startBin;
  for (int step = 0; step < 20; ++step) {
    double re[3];
    double im[3];
    Moments(windowed, bin, re, im);
    const std::complex<double> x(re[0], im[0]);
    const std::complex<double> slope = std::complex<double>(im[1], -re[1]) * k;
    const std::complex<double> bend = std::complex<double>(re[2], im[2]) * (-k * k);
    const double g1 = 2.0 * (std::conj(x) * slope).real();
    const double g2 = 2.0 * (std::norm(slope) + (std::conj(x) * bend).real());
    // Off the lobe's top (or on silence) the curve does not bend down.
    if (!(g2 < 0.0)) return std::nullopt;
    const double move = std::clamp(-g1 / g2, -0.25, 0.25);
    bin += move;
    if (std::fabs(bin - startBin) > 1.0) return std::nullopt;
    // Newton's steps square the error: after a step of 1e-6 bin, what is
    // left is of the order of 1e-12 bin.
    if (std::fabs(move) < 1e-6) return bin;
  }
  return std::nullopt;
}
