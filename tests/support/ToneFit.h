// Which of a few test tones a block of samples holds throughout: the sine
// of that frequency at the sampling rate, at the half scale the private
// server's tones play at, fitted at the best phase. Pure.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

// The index in `tonesHz` of the tone the block holds throughout, or -1 when
// it holds none of them (silence, a gap, samples nobody recorded).
inline int ToneIn(std::span<const std::int16_t> block, double rateHz,
                  std::span<const double> tonesHz) {
  constexpr double kAmplitude = 16384;
  for (std::size_t tone = 0; tone < tonesHz.size(); ++tone) {
    // Least squares over sin and cos of the tone: the phase is unknown.
    const double step = 2 * std::numbers::pi * tonesHz[tone] / rateHz;
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (std::size_t n = 0; n < block.size(); ++n) {
      const double s = std::sin(step * static_cast<double>(n));
      const double c = std::cos(step * static_cast<double>(n));
      ss += s * s;
      sc += s * c;
      cc += c * c;
      ys += block[n] * s;
      yc += block[n] * c;
    }
    const double det = ss * cc - sc * sc;
    if (det <= 0) continue;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    double residual = 0;
    for (std::size_t n = 0; n < block.size(); ++n) {
      const double fitted =
          a * std::sin(step * static_cast<double>(n)) + b * std::cos(step * static_cast<double>(n));
      residual += (block[n] - fitted) * (block[n] - fitted);
    }
    const double amplitude = std::hypot(a, b);
    const double rms = std::sqrt(residual / static_cast<double>(block.size()));
    if (std::abs(amplitude - kAmplitude) < 0.1 * kAmplitude && rms < 0.03 * kAmplitude) {
      return static_cast<int>(tone);
    }
  }
  return -1;
}
