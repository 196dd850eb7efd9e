// Time is counted from the block's middle, so every cosine column is even
// and every sine column odd: the normal equations split into an even and an
// odd system, and a pass over the block takes its samples in pairs.
#include "analysis/HarmonicFit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/fft/Rotation.h"

namespace {

// Bounds of the refinement, which converges in 3 to 10 steps: a block
// costs at most kMaxTrials passes of fitting, whatever it holds.
constexpr int kMaxTrials = 20;
constexpr int kMaxHalvings = 12;
// A relative change of frequency that ends the refinement: far below the
// readout's 0.2 % and what noise moves a block's fit.
constexpr double kSettled = 1e-8;

constexpr std::size_t kTerms = kMaxHarmonics + 1;
using Vector = std::array<double, kTerms>;
using Matrix = std::array<Vector, kTerms>;

// Solves the leading n x n system m x = v by elimination with partial
// pivoting; false when it is singular.
bool Solve(Matrix m, Vector v, std::size_t n, Vector& x) {
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    if (!(std::fabs(m[pivot][col]) > 0.0) || !std::isfinite(m[pivot][col])) return false;
    std::swap(m[pivot], m[col]);
    std::swap(v[pivot], v[col]);
    for (std::size_t r = col + 1; r < n; ++r) {
      const double f = m[r][col] / m[col][col];
      for (std::size_t k = col; k < n; ++k) m[r][k] -= f * m[col][k];
      v[r] -= f * v[col];
    }
  }
  for (std::size_t col = n; col-- > 0;) {
    double s = v[col];
    for (std::size_t k = col + 1; k < n; ++k) s -= m[col][k] * x[k];
    x[col] = s / m[col][col];
  }
  return std::all_of(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n),
                     [](double e) { return std::isfinite(e); });
}

// One half of the normal equations: the even columns 1, cos(h w t), or the
// odd columns sin(h w t), h = 1 ... H.
struct Half {
  std::size_t size = 0;
  Matrix gram{};
  Vector products{};  // of the columns with the block
  Vector terms{};     // the least-squares solution
};

// The best wave at one frequency and its residual sum of squares.
struct Trial {
  bool ok = false;
  double omega = 0.0;  // radians per sample
  Half even;           // offset, cosine terms
  Half odd;            // sine terms
  double residual = 0.0;
};

// cos(h w t) and sin(h w t) for h = 1 ... harmonics, from e^(i w t).
void Harmonics(const Rotation& z, std::size_t harmonics, Vector& cosines, Vector& sines) {
  Rotation power = z;
  for (std::size_t h = 1; h <= harmonics; ++h) {
    cosines[h] = power.re;
    sines[h] = power.im;
    power.Advance(z);
  }
}

double Middle(std::size_t n) { return (static_cast<double>(n) - 1.0) / 2.0; }

// Sum of cos(theta t) over the n centred times: the Dirichlet kernel.
double CosineSum(double theta, std::size_t n) {
  const double dn = static_cast<double>(n);
  const double half = std::sin(theta / 2.0);
  return std::fabs(half) < 1e-300 ? dn : std::sin(dn * theta / 2.0) / half;
}

// The Gram matrices of the columns have closed forms, since products of
// cosines and sines are cosines of sums and differences: a pass over the
// block is needed only for its products with the columns.
void FillGrams(double omega, std::size_t n, std::size_t harmonics, Half& even, Half& odd) {
  std::array<double, 2 * kTerms> sums{};  // sums[k]: of cos(k w t)
  for (std::size_t k = 0; k <= 2 * harmonics; ++k) {
    sums[k] = CosineSum(static_cast<double>(k) * omega, n);
  }
  for (std::size_t p = 0; p <= harmonics; ++p) {
    for (std::size_t q = 0; q <= harmonics; ++q) {
      const double difference = sums[p > q ? p - q : q - p];
      even.gram[p][q] = (difference + sums[p + q]) / 2.0;
      if (p >= 1 && q >= 1) odd.gram[p - 1][q - 1] = (difference - sums[p + q]) / 2.0;
    }
  }
}

template <class Samples>
Trial Project(const Samples& block, double sumOfSquares, double omega, std::size_t harmonics) {
  const std::size_t n = block.size();
  Trial trial;
  trial.omega = omega;
  trial.even.size = harmonics + 1;
  trial.odd.size = harmonics;
  FillGrams(omega, n, harmonics, trial.even, trial.odd);
  Vector cosines{}, sines{};
  cosines[0] = 1.0;
  const Rotation step(omega);
  Rotation z(omega / 2.0);  // e^(i w t) at t = 0.5, 1.5, ...
  for (std::size_t i = n / 2; i < n; ++i) {
    Harmonics(z, harmonics, cosines, sines);
    const double even = static_cast<double>(block[i]) + block[n - 1 - i];
    const double odd = static_cast<double>(block[i]) - block[n - 1 - i];
    for (std::size_t p = 0; p <= harmonics; ++p) trial.even.products[p] += even * cosines[p];
    for (std::size_t p = 0; p < harmonics; ++p) trial.odd.products[p] += odd * sines[p + 1];
    z.Advance(step);
  }
  double fitted = 0.0;
  for (Half* half : {&trial.even, &trial.odd}) {
    if (!Solve(half->gram, half->products, half->size, half->terms)) return trial;
    for (std::size_t p = 0; p < half->size; ++p) fitted += half->terms[p] * half->products[p];
  }
  trial.residual = sumOfSquares - fitted;
  trial.ok = true;
  return trial;
}

// The Gauss-Newton step of the frequency from a trial, its other terms
// optimal: J'r / |J|^2 with J the derivative of the fitted wave by the
// frequency, projected off the columns (which re-solving them takes care
// of). Not finite when the system is degenerate.
template <class Samples>
double FrequencyStep(const Samples& block, const Trial& at) {
  const std::size_t n = block.size();
  const std::size_t harmonics = at.odd.size;
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  Vector evenWithJ{}, oddWithJ{};  // products of the columns with J
  double jj = 0.0, jx = 0.0;
  Vector cosines{}, sines{};
  cosines[0] = 1.0;
  const Rotation step(at.omega);
  Rotation z(at.omega / 2.0);
  for (std::size_t i = n / 2; i < n; ++i) {
    const double t = static_cast<double>(i) - Middle(n);
    Harmonics(z, harmonics, cosines, sines);
    // J(t) = t (p - q) and J(-t) = -t (p + q): an odd part t p and an even
    // part -t q.
    double p = 0.0, q = 0.0;
    for (std::size_t h = 1; h <= harmonics; ++h) {
      p += static_cast<double>(h) * at.odd.terms[h - 1] * cosines[h];
      q += static_cast<double>(h) * at.even.terms[h] * sines[h];
    }
    const double jEven = -2.0 * t * q, jOdd = 2.0 * t * p;
    for (std::size_t c = 0; c <= harmonics; ++c) evenWithJ[c] += cosines[c] * jEven;
    for (std::size_t c = 0; c < harmonics; ++c) oddWithJ[c] += sines[c + 1] * jOdd;
    jj += 2.0 * t * t * (p * p + q * q);
    const double sum = static_cast<double>(block[i]) + block[n - 1 - i];
    const double difference = static_cast<double>(block[i]) - block[n - 1 - i];
    jx += t * p * difference - t * q * sum;
    z.Advance(step);
  }
  double jr = jx, projected = jj;
  const auto reduce = [&](const Half& fit, const Vector& withJ) {
    Vector x{};
    if (!Solve(fit.gram, withJ, fit.size, x)) return false;
    for (std::size_t c = 0; c < fit.size; ++c) {
      jr -= withJ[c] * fit.terms[c];
      projected -= withJ[c] * x[c];
    }
    return true;
  };
  if (!reduce(at.even, evenWithJ) || !reduce(at.odd, oddWithJ)) return kNone;
  return projected > 0.0 ? jr / projected : kNone;
}

template <class Samples>
WaveFit FitWave(const Samples& block, double cyclesPerSample, std::int32_t harmonics) {
  const std::size_t n = block.size();
  assert(n >= 16 && n % 2 == 0 && harmonics >= 1 && harmonics <= kMaxHarmonics);
  const auto count = static_cast<std::size_t>(harmonics);
  WaveFit fit;
  double sum = 0.0, sumOfSquares = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double s = block[i];
    sum += s;
    sumOfSquares += s * s;
  }
  const double dn = static_cast<double>(n);
  // Of samples, both sums are exact integers.
  const double aboutMean = sumOfSquares - sum * sum / dn;
  if (!(aboutMean > 0.0)) return fit;

  Trial at = Project(block, sumOfSquares, 2.0 * std::numbers::pi * cyclesPerSample, count);
  if (!at.ok) return fit;
  int trials = 1;
  while (trials < kMaxTrials) {
    // Halve the step until it improves the fit: far from the minimum the
    // linearised step can overshoot into another lobe.
    double step = FrequencyStep(block, at);
    const double settled = kSettled * std::fabs(at.omega);
    if (!std::isfinite(step) || std::fabs(step) <= settled) break;
    Trial next = Project(block, sumOfSquares, at.omega + step, count);
    ++trials;
    for (int halvings = 0;
         !(next.ok && next.residual <= at.residual) && std::fabs(step) > settled &&
         halvings < kMaxHalvings && trials < kMaxTrials;
         ++halvings, ++trials) {
      step /= 2.0;
      next = Project(block, sumOfSquares, at.omega + step, count);
    }
    if (!(next.ok && next.residual <= at.residual)) break;
    at = next;
  }

  const double omega = at.omega;
  const double lowest = 2.0 * std::numbers::pi / (4.0 * dn);
  if (!(omega >= lowest && omega * harmonics < std::numbers::pi)) return fit;
  const double residual = std::max(0.0, at.residual);
  fit.found = true;
  fit.cyclesPerSample = omega / (2.0 * std::numbers::pi);
  fit.offset = at.even.terms[0];
  fit.fundamental = std::hypot(at.even.terms[1], at.odd.terms[0]);
  fit.longRunMeanSquare = fit.offset * fit.offset;
  fit.harmonics = harmonics;
  for (std::size_t h = 1; h <= count; ++h) {
    fit.cosines[h - 1] = at.even.terms[h];
    fit.sines[h - 1] = at.odd.terms[h - 1];
    fit.longRunMeanSquare +=
        (fit.cosines[h - 1] * fit.cosines[h - 1] + fit.sines[h - 1] * fit.sines[h - 1]) / 2.0;
  }
  fit.blockMeanSquare = (sumOfSquares - residual) / dn;
  fit.residualMeanSquare = residual / dn;
  fit.share = std::clamp(1.0 - residual / aboutMean, 0.0, 1.0);
  return fit;
}

}  // namespace

std::int32_t HarmonicsBelowNyquist(double cyclesPerSample) {
  const double below = 0.95 * 0.5 / cyclesPerSample;
  if (!(below >= 1.0)) return 1;
  return static_cast<std::int32_t>(std::min<double>(kMaxHarmonics, std::floor(below)));
}

WaveFit FitHarmonics(std::span<const std::int16_t> block, double cyclesPerSample,
                     std::int32_t harmonics) {
  return FitWave(block, cyclesPerSample, harmonics);
}

WaveFit FitHarmonics(RealParts values, double cyclesPerSample, std::int32_t harmonics) {
  return FitWave(values, cyclesPerSample, harmonics);
}

void WriteWave(const WaveFit& fit, std::size_t n, std::span<Complex> out) {
  assert(out.size() > n && fit.harmonics >= 1 && fit.harmonics <= kMaxHarmonics);
  const auto harmonics = static_cast<std::size_t>(fit.harmonics);
  const double omega = 2.0 * std::numbers::pi * fit.cyclesPerSample;
  Vector cosines{}, sines{};
  const Rotation step(omega);
  Rotation z(-omega * Middle(n));
  for (std::size_t i = 0; i < n; ++i) {
    Harmonics(z, harmonics, cosines, sines);
    double wave = fit.offset;
    for (std::size_t h = 1; h <= harmonics; ++h) {
      wave += fit.cosines[h - 1] * cosines[h] + fit.sines[h - 1] * sines[h];
    }
    out[i + 1] = Complex{wave, 0.0};
    z.Advance(step);
  }
}
