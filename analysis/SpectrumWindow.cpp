/*
 * Builds windows as sums of cosines and adds up their points. A window kind selects a short list
 * of signed coefficients, which one general routine evaluates in extended precision, rounding each
 * point to double only once it is complete.
 */
#include "analysis/SpectrumWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The cosine coefficients with their alternating signs folded in.
std::span<const long double> Coefficients(SpectrumWindowKind kind) {
  // Static storage keeps the returned span valid after the call.
  static constexpr std::array<long double, 1> kRectangle{1.0L};
  static constexpr std::array<long double, 2> kHann{0.5L, -0.5L};
  static constexpr std::array<long double, 4> kBlackmanHarris{0.35875L, -0.48829L, 0.14128L,
                                                              -0.01168L};
  static constexpr std::array<long double, 5> kFlatTop{0.21557895L, -0.41663158L, 0.277263158L,
                                                       -0.083578947L, 0.006947368L};
  switch (kind) {
    case SpectrumWindowKind::Hann:
      return kHann;
    case SpectrumWindowKind::BlackmanHarris:
      return kBlackmanHarris;
    case SpectrumWindowKind::FlatTop:
      return kFlatTop;
    case SpectrumWindowKind::Rectangle:
      break;
  }
  // Reached for the rectangle and for a value outside the enumeration; the single constant term
  // makes every point 1.
  return kRectangle;
}

}  // namespace

void FillSpectrumWindow(SpectrumWindowKind kind, std::span<double> w) {
  FillCosineSumWindow(Coefficients(kind), w);
}

void FillCosineSumWindow(std::span<const long double> c, std::span<double> w) {
  const auto points = static_cast<long double>(w.size());
  for (std::size_t n = 0; n < w.size(); ++n) {
    // cos(2 pi t (N - n) / N) = cos(2 pi t n / N): folding n onto the first
    // half makes the window symmetric to the last bit.
    const std::size_t folded = std::min(n, w.size() - n);
    // With N = 8, n = 6 folds to 2 and the phase is pi / 2, so Hann gives 0.5 at both points. An
    // empty window never enters the loop, so points is not zero here.
    const long double phase =
        2.0L * std::numbers::pi_v<long double> * static_cast<long double>(folded) / points;
    long double sum = 0.0L;
    for (std::size_t term = 0; term < c.size(); ++term) {
      sum += c[term] * std::cos(static_cast<long double>(term) * phase);
    }
    w[n] = static_cast<double>(sum);
  }
}

double WindowSum(std::span<const double> w) {
  long double sum = 0.0L;
  for (const double point : w) sum += point;
  return static_cast<double>(sum);
}
