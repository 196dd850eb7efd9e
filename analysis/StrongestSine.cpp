// The search for the strongest sinusoid: the peak of a fine grid, where the
// fit is a linear problem per frequency, refined by FitHarmonics with the
// fundamental alone.
#include "analysis/StrongestSine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

#include "analysis/fft/FFT.h"
#include "analysis/fft/Rotation.h"
#include "analysis/fft/ZeroPad.h"

namespace {

// The grid frequency whose least-squares fit of offset, cosine and sine holds
// the most of the block. work holds the padded transform of 4n points, so
// grid frequency k is k / 4n cycles per sample, n * omega / 2 is k * pi / 4
// and the Dirichlet sums of cos(omega t) and cos(2 omega t) over the centred
// times have closed forms; the rest comes by rotation from one step to the
// next, a few flops per grid point.
GridSine GridPeak(std::span<const Complex> work, std::size_t n, double sum) {
  const std::size_t points = 4 * n;
  const double dn = static_cast<double>(n);
  const double step = 2.0 * std::numbers::pi / static_cast<double>(points);
  const double middle = (dn - 1.0) / 2.0;
  constexpr double r = std::numbers::sqrt2 / 2.0;
  constexpr std::array<double, 8> kEighths = {0.0, r, 1.0, r, 0.0, -r, -1.0, -r};
  const Rotation turnStep(step * middle), halfStep(step / 2.0);
  Rotation turn, half;  // e^(i omega middle) and e^(i omega / 2)
  double best = -1.0;
  double bestOmega = 0.0;
  for (std::size_t k = 1; k < points / 2; ++k) {
    turn.Advance(turnStep);
    half.Advance(halfStep);
    // Inner products with cos and sin of the centred time.
    const Complex x = work[k + 1];
    const double cosProduct = x.Re * turn.re - x.Im * turn.im;
    const double sinProduct = -(x.Im * turn.re + x.Re * turn.im);
    // sum cos(omega t) = sin(n omega / 2) / sin(omega / 2), and the same
    // at 2 omega: sin(n omega) / sin(omega).
    const double s1 = kEighths[k % 8] / half.im;
    const double s2 = kEighths[(2 * k) % 8] / (2.0 * half.im * half.re);
    const double cosCos = (dn + s2) / 2.0, sinSin = (dn - s2) / 2.0;
    const double det = dn * cosCos - s1 * s1;
    double energy = 0.0;
    // Near the Nyquist frequency the cosine of the centred time vanishes.
    if (det > 1e-9 * dn * dn) {
      energy +=
          (cosCos * sum * sum - 2.0 * s1 * sum * cosProduct + dn * cosProduct * cosProduct) / det;
    }
    if (sinSin > 1e-9 * dn) energy += sinProduct * sinProduct / sinSin;
    if (energy > best) {
      best = energy;
      bestOmega = step * static_cast<double>(k);
    }
  }
  // The offset alone holds sum^2 / n of it.
  return {bestOmega / (2.0 * std::numbers::pi), std::max(0.0, best - sum * sum / dn)};
}

}  // namespace

GridSine StrongestOnGrid(std::size_t n, std::span<Complex> work) {
  const std::size_t points = 4 * n;
  assert(n >= 16 && n % 2 == 0 && work.size() == points + 1);
  double sum = 0.0;
  for (std::size_t i = 1; i <= n; ++i) sum += work[i].Re;
  ZeroPad(RealParts{work, n}, work);
  FFT(work.data(), static_cast<std::int32_t>(points));
  return GridPeak(work, n, sum);
}

WaveFit FitStrongestSine(std::span<const std::int16_t> block, std::span<Complex> work) {
  const std::size_t n = block.size();
  assert(work.size() > n);
  for (std::size_t i = 0; i < n; ++i) work[i + 1].Re = block[i];
  return FitHarmonics(block, StrongestOnGrid(n, work).cyclesPerSample, 1);
}
