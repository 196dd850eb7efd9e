// The level of every bin of a block zero-padded into a longer transform, as
// the design's spectrum pads its block: the whole spectrum up to half the
// rate, in dBFS, where the screen shows the first quarter of the bins.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/fft/LongTransform.h"

// levels[k] for k = 0 ... levels.size() - 1 (at most transform.Length() / 2
// + 1): BinLevels of the transform of `block` followed by zeros, through
// the rectangle, so a full-scale sine on a bin's centre reads 0 dBFS and
// the first quarter agree with the design's decibel spectrum. `block` holds
// at most transform.Length() samples; an empty block gives -infinity.
void PaddedLevels(std::span<const std::int16_t> block, LongTransform& transform,
                  std::span<double> levels);
