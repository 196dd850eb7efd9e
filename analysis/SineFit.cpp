// Start from the best frequency of a fine grid, where the fit is a linear
// problem per frequency, then refine frequency, amplitude and offset
// together. Time is counted from the block's middle, which keeps the
// frequency column of the Gauss-Newton system small and its terms symmetric.
#include "analysis/SineFit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

#include "analysis/FFT.h"

namespace {

constexpr int kMaxIterations = 30;
constexpr int kMaxHalvings = 20;

struct Wave {
  double c = 0.0;      // offset
  double a = 0.0;      // cosine term
  double b = 0.0;      // sine term
  double omega = 0.0;  // radians per sample
};

// Solves the n x n system m * x = v (n <= 4) by elimination with partial
// pivoting; false when it is singular.
template <std::size_t N>
bool Solve(std::array<std::array<double, N>, N> m, std::array<double, N> v,
           std::array<double, N>& x) {
  for (std::size_t col = 0; col < N; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < N; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    if (m[pivot][col] == 0.0 || !std::isfinite(m[pivot][col])) return false;
    std::swap(m[pivot], m[col]);
    std::swap(v[pivot], v[col]);
    for (std::size_t r = col + 1; r < N; ++r) {
      const double f = m[r][col] / m[col][col];
      for (std::size_t k = col; k < N; ++k) m[r][k] -= f * m[col][k];
      v[r] -= f * v[col];
    }
  }
  for (std::size_t col = N; col-- > 0;) {
    double s = v[col];
    for (std::size_t k = col + 1; k < N; ++k) s -= m[col][k] * x[k];
    x[col] = s / m[col][col];
  }
  return std::all_of(x.begin(), x.end(), [](double e) { return std::isfinite(e); });
}

// Sum over t = -(n-1)/2 ... (n-1)/2 of cos(omega t): the Dirichlet kernel.
double CosineSum(double omega, double n) {
  const double s = std::sin(omega / 2.0);
  return std::fabs(s) < 1e-300 ? n : std::sin(n * omega / 2.0) / s;
}

// The grid frequency whose least-squares fit of offset, cosine and sine holds
// the most of the block. work holds the padded transform.
double GridPeak(std::span<const Complex> work, std::size_t n, double sum) {
  const std::size_t points = 4 * n;
  const double dn = static_cast<double>(n);
  const double middle = (dn - 1.0) / 2.0;
  double best = -1.0;
  double bestOmega = 0.0;
  for (std::size_t k = 1; k < points / 2; ++k) {
    const double omega = 2.0 * std::numbers::pi * static_cast<double>(k) / points;
    // Inner products with cos and sin of the centred time.
    const Complex x = work[k + 1];
    const double turnRe = std::cos(omega * middle), turnIm = std::sin(omega * middle);
    const double cosProduct = x.Re * turnRe - x.Im * turnIm;
    const double sinProduct = -(x.Im * turnRe + x.Re * turnIm);
    const double s1 = CosineSum(omega, dn);
    const double s2 = CosineSum(2.0 * omega, dn);
    const double cosCos = (dn + s2) / 2.0, sinSin = (dn - s2) / 2.0;
    const double det = dn * cosCos - s1 * s1;
    double energy = 0.0;
    if (det > 1e-9 * dn * dn) {
      energy +=
          (cosCos * sum * sum - 2.0 * s1 * sum * cosProduct + dn * cosProduct * cosProduct) / det;
    }
    if (sinSin > 1e-9 * dn) energy += sinProduct * sinProduct / sinSin;
    if (energy > best) {
      best = energy;
      bestOmega = omega;
    }
  }
  return bestOmega;
}

// The best offset and terms for a fixed frequency, and the residual sum of
// squares of the whole wave.
bool FitLinear(std::span<const std::int16_t> block, Wave& wave) {
  std::array<std::array<double, 3>, 3> m{};
  std::array<double, 3> v{};
  const double middle = (static_cast<double>(block.size()) - 1.0) / 2.0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const double t = static_cast<double>(i) - middle;
    const std::array<double, 3> basis = {1.0, std::cos(wave.omega * t), std::sin(wave.omega * t)};
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t c = 0; c < 3; ++c) m[r][c] += basis[r] * basis[c];
      v[r] += basis[r] * block[i];
    }
  }
  std::array<double, 3> x{};
  if (!Solve(m, v, x)) return false;
  wave.c = x[0];
  wave.a = x[1];
  wave.b = x[2];
  return true;
}

double ResidualSquares(std::span<const std::int16_t> block, const Wave& wave) {
  const double middle = (static_cast<double>(block.size()) - 1.0) / 2.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const double t = static_cast<double>(i) - middle;
    const double r =
        block[i] - (wave.c + wave.a * std::cos(wave.omega * t) + wave.b * std::sin(wave.omega * t));
    sum += r * r;
  }
  return sum;
}

// One Gauss-Newton step for all four parameters.
bool Step(std::span<const std::int16_t> block, const Wave& wave, Wave& next) {
  std::array<std::array<double, 4>, 4> m{};
  std::array<double, 4> v{};
  const double middle = (static_cast<double>(block.size()) - 1.0) / 2.0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const double t = static_cast<double>(i) - middle;
    const double cs = std::cos(wave.omega * t), sn = std::sin(wave.omega * t);
    const std::array<double, 4> j = {1.0, cs, sn, t * (wave.b * cs - wave.a * sn)};
    const double r = block[i] - (wave.c + wave.a * cs + wave.b * sn);
    for (std::size_t p = 0; p < 4; ++p) {
      for (std::size_t q = 0; q < 4; ++q) m[p][q] += j[p] * j[q];
      v[p] += j[p] * r;
    }
  }
  std::array<double, 4> d{};
  if (!Solve(m, v, d)) return false;
  next = Wave{wave.c + d[0], wave.a + d[1], wave.b + d[2], wave.omega + d[3]};
  return true;
}

}  // namespace

SineFit FitSine(std::span<const std::int16_t> block, std::span<Complex> work) {
  const std::size_t n = block.size();
  const std::size_t points = 4 * n;
  assert(n >= 16 && work.size() == points + 1);
  SineFit fit;

  double sum = 0.0;
  for (const std::int16_t s : block) sum += s;
  const double mean = sum / static_cast<double>(n);
  double aboutMean = 0.0;
  for (const std::int16_t s : block) aboutMean += (s - mean) * (s - mean);
  if (aboutMean == 0.0) return fit;

  for (std::size_t i = 0; i < n; ++i) work[i + 1] = Complex{static_cast<double>(block[i]), 0.0};
  for (std::size_t i = n; i < points; ++i) work[i + 1] = Complex{0.0, 0.0};
  FFT(work.data(), static_cast<std::int32_t>(points));

  Wave wave;
  wave.omega = GridPeak(work, n, sum);
  if (!FitLinear(block, wave)) return fit;
  double residual = ResidualSquares(block, wave);
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    Wave next;
    if (!Step(block, wave, next)) break;
    // Halve the step until it improves the fit: far from the minimum the
    // linearised frequency step can overshoot into another lobe.
    double nextResidual = ResidualSquares(block, next);
    int halvings = 0;
    while (!(nextResidual <= residual) && halvings++ < kMaxHalvings) {
      next = Wave{(wave.c + next.c) / 2, (wave.a + next.a) / 2, (wave.b + next.b) / 2,
                  (wave.omega + next.omega) / 2};
      nextResidual = ResidualSquares(block, next);
    }
    if (!(nextResidual <= residual)) break;
    const double change = std::fabs(next.omega - wave.omega);
    wave = next;
    residual = nextResidual;
    if (change <= 1e-12 * wave.omega) break;
  }

  const double omega = std::fabs(wave.omega);
  const double lowest = 2.0 * std::numbers::pi / static_cast<double>(points);
  if (!(omega >= lowest && omega < std::numbers::pi)) return fit;
  fit.found = true;
  fit.cyclesPerSample = omega / (2.0 * std::numbers::pi);
  fit.amplitude = std::hypot(wave.a, wave.b);
  fit.offset = wave.c;
  fit.share = std::clamp(1.0 - residual / aboutMean, 0.0, 1.0);
  const double fitted = aboutMean + n * mean * mean - residual;
  fit.blockMeanSquare = fitted / static_cast<double>(n);
  return fit;
}
