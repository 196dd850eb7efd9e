// Levels are placed on rows in integer arithmetic, so the row a level
// belongs to is the row the renderer draws, even at a row's very edge.
#include "display/Decibels.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "analysis/Dbfs.h"

double DecibelDepth(std::int32_t gainPosition) {
  constexpr double kLeastDepth = 20.0;
  constexpr double kStep = 5.0;
  return kLeastDepth + kStep * gainPosition;
}

std::int16_t DecibelValue(long double magnitude, double depthDb, float scale) {
  return DecibelValueOfLevel(DbfsOfSpectrumMagnitude(magnitude), depthDb, scale);
}

std::int16_t DecibelValueOfLevel(double levelDb, double depthDb, float scale) {
  constexpr std::int64_t kDivisor = kDecibelGainDivisor;
  const auto rows = static_cast<std::int64_t>(scale);
  // How far down the screen the level lies, in rows; +infinity for silence,
  // which the clamp sends to the zero row.
  const double down = -levelDb / depthDb * static_cast<double>(rows);
  const double clamped = std::clamp(std::isnan(down) ? static_cast<double>(rows) : down, 0.0,
                                    static_cast<double>(rows));
  const auto row = static_cast<std::int64_t>(clamped);
  // u = 32768 - v puts v in row floor(u * rows / 32768). Keep the level's
  // own fraction of the row, but never leave the row; u >= 1 keeps v within
  // 16 bits.
  const auto fine = static_cast<std::int64_t>(clamped * static_cast<double>(kDivisor) /
                                              static_cast<double>(rows));
  const std::int64_t rowFirst = std::max<std::int64_t>(1, (row * kDivisor + rows - 1) / rows);
  const std::int64_t rowLast = std::min(kDivisor, ((row + 1) * kDivisor - 1) / rows);
  const std::int64_t u = std::clamp(fine, rowFirst, rowLast);
  return static_cast<std::int16_t>(kDivisor - u);
}

void DecibelFrame(std::span<const long double> magnitudes, double depthDb, float scale,
                  std::span<std::int16_t> values) {
  assert(magnitudes.size() == values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    values[k] = DecibelValue(magnitudes[k], depthDb, scale);
  }
}

void DecibelFrameOfLevels(std::span<const double> levelsDb, double depthDb, float scale,
                          std::span<std::int16_t> values) {
  assert(levelsDb.size() == values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    values[k] = DecibelValueOfLevel(levelsDb[k], depthDb, scale);
  }
}
