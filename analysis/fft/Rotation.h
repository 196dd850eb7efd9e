// A point on the unit circle advanced by multiplication, for the cosines and
// sines of a frequency at evenly spaced times without a library call each.
#pragma once

#include <cmath>

// e^(i angle). Over the few hundred steps of a block the rounding drifts by
// some 1e-14, far below what 16-bit samples can tell.
struct Rotation {
  double re = 1.0;
  double im = 0.0;
  Rotation() = default;
  explicit Rotation(double angle) : re(std::cos(angle)), im(std::sin(angle)) {}
  void Advance(const Rotation& by) {
    const double r = re * by.re - im * by.im;
    im = re * by.im + im * by.re;
    re = r;
  }
};
