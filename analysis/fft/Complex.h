// The complex number shared by the capture device (which allocates arrays of
// it) and the spectrum analysis: two IEEE doubles, real part first, nothing
// else, so an array of it is a plain array of interleaved doubles. A value
// created without an initialiser keeps whatever the memory held.
#pragma once

struct Complex {
  double Re;
  double Im;
};

static_assert(sizeof(Complex) == 2 * sizeof(double));
