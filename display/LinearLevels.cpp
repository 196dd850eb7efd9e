/*
 * Converts decibel levels to linear 16-bit values, column by column.
 */
#include "display/LinearLevels.h"

#include <cassert>
#include <cmath>

std::int16_t LinearValueOfLevel(double levelDb) {
  constexpr double kFullScaleSine = 16384.0;
  constexpr double kLargest = 32767.0;
  // 20 dB is a factor of ten in amplitude: -20 dB gives 1638.4, stored as 1638.
  const double value = kFullScaleSine * std::pow(10.0, levelDb / 20.0);
  // Written so that NaN fails the first test and lands on 0.
  if (!(value >= 1.0)) return 0;
  // Capped before the cast, since +infinity does not fit 16 bits.
  if (value >= kLargest) return static_cast<std::int16_t>(kLargest);
  return static_cast<std::int16_t>(value);
}

void LinearFrameOfLevels(std::span<const double> levelsDb, std::span<std::int16_t> values) {
  assert(levelsDb.size() == values.size());
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = LinearValueOfLevel(levelsDb[k]);
}
