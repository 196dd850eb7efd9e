// Analytic clipping of Bresenham's walk. Along the major axis pixel k of the
// walk (0 <= k < A) has minor offset m(k) = floor((2kB + A - 1) / 2A): the
// closed form of "step when the decision term is positive", which keeps the
// earlier minor coordinate at an exact half-way point. m(k) never decreases,
// so the pixels inside the picture are one interval of k, found by division.
#include "platform/canvas/LineRaster.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Products of two lengths need 65 bits once coordinates span the whole
// 32-bit range; plain 64-bit arithmetic serves every realistic segment.
__extension__ typedef __int128 WideInt;
constexpr std::int64_t kNarrowLimit = std::int64_t{1} << 30;

struct Walk {
  std::int64_t a;  // major length, > 0
  std::int64_t b;  // minor length, <= a
};

// Smallest k >= 0 with m(k) >= m, for 1 <= m <= b.
template <class Int>
std::int64_t FirstStepReaching(const Walk& w, std::int64_t m) {
  // m(k) >= m  <=>  2kB >= 2Am - A + 1; the right side is positive.
  const Int need = Int{2} * w.a * m - w.a + 1;
  const Int twiceB = Int{2} * w.b;
  return static_cast<std::int64_t>((need + twiceB - 1) / twiceB);
}

// Minor offset of pixel k and the decision term after it.
template <class Int>
void StateAt(const Walk& w, std::int64_t k, std::int64_t& offset, std::int64_t& decision) {
  const Int n = Int{2} * k * w.b + w.a - 1;
  const Int twiceA = Int{2} * w.a;
  offset = static_cast<std::int64_t>(n / twiceA);
  // 2(k+1)B - A - 2A m(k), rewritten through the remainder so that it stays
  // within (-2A, 2B] whatever k is.
  decision = static_cast<std::int64_t>(n % twiceA) + 2 * w.b - 2 * w.a + 1;
}

template <class Int>
bool ClipMinor(const Walk& w, std::int64_t mLo, std::int64_t mHi, std::int64_t& kLo,
               std::int64_t& kHi) {
  if (mLo > 0) kLo = std::max(kLo, FirstStepReaching<Int>(w, mLo));
  if (mHi < w.b) kHi = std::min(kHi, FirstStepReaching<Int>(w, mHi + 1) - 1);
  return kLo <= kHi;
}

}  // namespace

LineRun ClipLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 std::int32_t width, std::int32_t height) {
  LineRun run;
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  if ((dx == 0 && dy == 0) || width <= 0 || height <= 0) return run;

  const std::int64_t adx = std::llabs(dx);
  const std::int64_t ady = std::llabs(dy);
  run.xMajor = adx >= ady;
  run.stepX = dx < 0 ? -1 : 1;
  run.stepY = dy < 0 ? -1 : 1;
  const Walk w = run.xMajor ? Walk{adx, ady} : Walk{ady, adx};
  const std::int64_t u0 = run.xMajor ? x0 : y0;
  const std::int64_t v0 = run.xMajor ? y0 : x0;
  const std::int64_t uSize = run.xMajor ? width : height;
  const std::int64_t vSize = run.xMajor ? height : width;
  const int su = run.xMajor ? run.stepX : run.stepY;
  const int sv = run.xMajor ? run.stepY : run.stepX;

  // Steps whose major coordinate lies inside, then minor offsets that do.
  std::int64_t kLo = su > 0 ? -u0 : u0 - (uSize - 1);
  std::int64_t kHi = su > 0 ? uSize - 1 - u0 : u0;
  kLo = std::max<std::int64_t>(kLo, 0);
  kHi = std::min(kHi, w.a - 1);
  if (kLo > kHi) return run;
  const std::int64_t mLo = sv > 0 ? -v0 : v0 - (vSize - 1);
  const std::int64_t mHi = sv > 0 ? vSize - 1 - v0 : v0;
  if (mHi < 0 || mLo > w.b) return run;

  const bool narrow = w.a < kNarrowLimit;  // b <= a
  const bool hit = narrow ? ClipMinor<std::int64_t>(w, mLo, mHi, kLo, kHi)
                          : ClipMinor<WideInt>(w, mLo, mHi, kLo, kHi);
  if (!hit) return run;

  std::int64_t offset = 0;
  if (narrow) {
    StateAt<std::int64_t>(w, kLo, offset, run.decision);
  } else {
    StateAt<WideInt>(w, kLo, offset, run.decision);
  }
  const std::int64_t u = u0 + su * kLo;
  const std::int64_t v = v0 + sv * offset;
  run.x = static_cast<std::int32_t>(run.xMajor ? u : v);
  run.y = static_cast<std::int32_t>(run.xMajor ? v : u);
  run.count = static_cast<std::int32_t>(kHi - kLo + 1);
  run.twiceMajor = 2 * w.a;
  run.twiceMinor = 2 * w.b;
  return run;
}

std::int64_t PixelsInFirstColumn(std::int64_t rise) {
  // Steeper than a diagonal the walk is along y with B = 1: it steps to the
  // next column at the first k with m(k) >= 1, k = floor(A / 2) + 1. Up to
  // a diagonal it is along x and sets only its first pixel.
  const std::int64_t a = std::llabs(rise);
  return a <= 1 ? 1 : a / 2 + 1;
}

void FillLine(const LineRun& run, std::uint32_t* pixels, std::int32_t strideWords,
              std::uint32_t value) {
  // Locals, not the run's fields: the pixels are 32-bit words too, and the
  // compiler would otherwise reload the run after every store.
  const std::ptrdiff_t rowStep = std::ptrdiff_t{run.stepY} * strideWords;
  const std::ptrdiff_t majorStep = run.xMajor ? run.stepX : rowStep;
  const std::ptrdiff_t minorStep = run.xMajor ? rowStep : run.stepX;
  const std::int64_t twiceMajor = run.twiceMajor;
  const std::int64_t twiceMinor = run.twiceMinor;
  // Indices rather than a moving pointer: the step after the last pixel may
  // lead outside the picture.
  std::ptrdiff_t at = std::ptrdiff_t{run.y} * strideWords + run.x;
  std::int64_t decision = run.decision;
  std::int64_t remaining = run.count;
  if (twiceMinor * 8 > twiceMajor) {
    for (; remaining > 0; --remaining) {
      pixels[at] = value;
      if (decision > 0) {
        at += minorStep;
        decision -= twiceMajor;
      }
      decision += twiceMinor;
      at += majorStep;
    }
    return;
  }
  // Nearly straight along the major axis: whole runs between minor steps,
  // one division per run. The near-vertical strokes of a noisy trace at high
  // gain are one run each.
  while (remaining > 0) {
    // The run ends with the first pixel after which the decision is positive.
    std::int64_t length = remaining;
    if (decision > 0) {
      length = 1;
    } else if (twiceMinor > 0) {
      length = std::min(length, -decision / twiceMinor + 2);
    }
    for (std::int64_t i = 0; i < length; ++i) {
      pixels[at] = value;
      at += majorStep;
    }
    remaining -= length;
    decision += length * twiceMinor - twiceMajor;
    at += minorStep;
  }
}
