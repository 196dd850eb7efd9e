// The product of two complex numbers, as the transform and its twiddle
// recurrence form it.
#pragma once

#include "analysis/fft/Complex.h"

// a is the left operand. Each component is evaluated in x87 extended
// precision and rounded to double once, when stored: the spectrum values
// depend on exactly this rounding, so neither plain double arithmetic nor a
// fused multiply-add may stand in for it.
inline Complex operator*(const Complex& a, const Complex& b) {
  const long double aRe = a.Re, aIm = a.Im, bRe = b.Re, bIm = b.Im;
  return Complex{static_cast<double>(aRe * bRe - aIm * bIm),
                 static_cast<double>(aIm * bRe + aRe * bIm)};
}
