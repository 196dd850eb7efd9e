// The analyser's column levels on the linear scale, in the design's
// spectrum units, so they are drawn with the gain divisor and the spectrum
// scale exactly as the design's spectrum values are: a full-scale sine on a
// bin's centre (0 dBFS) is 16384, half its peak.
#pragma once

#include <cstdint>
#include <span>

// 16384 * 10^(levelDb / 20), truncated toward zero as the design's spectrum
// values are, and held within 0 ... 32767: -infinity and NaN give 0, and
// +6.02 dBFS (a full-scale DC) and above give 32767. Pure.
std::int16_t LinearValueOfLevel(double levelDb);

// LinearValueOfLevel for every column: values[k] from levelsDb[k]; same
// sizes.
void LinearFrameOfLevels(std::span<const double> levelsDb, std::span<std::int16_t> values);
