// Peak hold of the spectrum: per column, the highest value since the last
// reset. The held values are drawn values (linear spectrum values or decibel
// values), so whoever changes the scale resets.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

// A column with nothing held. No spectrum value is negative, so this never
// meets a real one; the dot drawing skips it.
constexpr std::int16_t kNoPeak = std::numeric_limits<std::int16_t>::min();

// Every column back to kNoPeak.
void ClearPeaks(std::span<std::int16_t> peaks);

// peaks[k] becomes the larger of peaks[k] and values[k]; the spans have the
// same size. Meant for every captured block, shown or not.
void HoldPeaks(std::span<std::int16_t> peaks, std::span<const std::int16_t> values);
