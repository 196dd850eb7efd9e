// A block of n values made the input of a transform of more points: the
// values first, zeros after, which interpolates the spectrum between the
// block's own bins. The one way a block is padded, for FFT's array and for
// the real input of a long transform alike.
#pragma once

#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>

#include "analysis/fft/Complex.h"

// values: anything with size() and operator[] giving a number (a span of
// samples, RealParts). input: FFT's array, addressed from 1, whose imaginary
// parts become zero; or the points of a real transform, from 0. values may
// be the real parts of input itself, each read before it is written. Pure.
template <class Values, class Point>
void ZeroPad(const Values& values, std::span<Point> input) {
  static_assert(std::is_same_v<Point, Complex> || std::is_same_v<Point, double>);
  constexpr std::size_t first = std::is_same_v<Point, Complex> ? 1 : 0;
  const std::size_t n = values.size();
  assert(input.size() >= first + n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto value = static_cast<double>(values[i]);
    if constexpr (first == 1) {
      input[i + 1] = Complex{value, 0.0};
    } else {
      input[i] = value;
    }
  }
  for (std::size_t i = first + n; i < input.size(); ++i) input[i] = Point{};
}
