// Reading a tone off Tarvisk's screen: how close the oscilloscope trace
// lies to a sampled sine, and where the spectrum's highest point is.
#pragma once

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "app/InstrumentState.h"
#include "display/Row.h"
#include "platform/canvas/Canvas.h"

// The private server records at 44100 samples/s, and its tones are half of
// full scale.
inline constexpr double kToneRateHz = 44100;
inline constexpr double kToneAmplitude = 16384;

// The rows of column x where the picture holds the trace colour.
inline std::vector<int> TraceRows(const QImage& picture, int x) {
  std::vector<int> rows;
  for (int y = 0; y < picture.height(); ++y) {
    if (picture.pixel(x, y) == PixelFromColor(TraceColor)) rows.push_back(y);
  }
  return rows;
}

// The screen's outline is drawn with the trace colour; only its inside
// holds the trace.
inline bool InsideFrame(const QImage& picture, int x, int y) {
  return x > 0 && y > 0 && x < picture.width() - 1 && y < picture.height() - 1;
}

// The trace rows inside the frame, column by column.
inline std::vector<std::vector<int>> TraceInside(const QImage& picture) {
  std::vector<std::vector<int>> columns(static_cast<std::size_t>(picture.width()));
  for (int x = 1; x < picture.width() - 1; ++x) {
    for (int y : TraceRows(picture, x)) {
      if (InsideFrame(picture, x, y)) columns[static_cast<std::size_t>(x)].push_back(y);
    }
  }
  return columns;
}

// Distance from `row` to the nearest of `rows` (a column's trace pixels).
inline int DistanceToTrace(const std::vector<int>& rows, int row) {
  int best = 1000;
  for (int y : rows) best = std::min(best, std::abs(y - row));
  return best;
}

struct SineFit {
  double phase = 0;
  int worstRows = 0;  // over the columns compared
  int worstColumn = 0;
};

// Finds the phase at which the sampled sine, through RowOf at the gain in
// force, lies closest to the trace, and how far the worst column is from it
// then. Lines end short of their end pixel, so the last column is left out
// in either style.
inline SineFit FitSine(const QImage& picture, double frequencyHz) {
  const float scale = OscilloscopeScale(ScreenHeight);
  const auto trace = TraceInside(picture);
  const int lastColumn = picture.width() - 2;
  auto rowAt = [&](int x, double phase) {
    const double value =
        kToneAmplitude * std::sin(2 * std::numbers::pi * frequencyHz * x / kToneRateHz + phase);
    return RowOf(static_cast<std::int16_t>(std::lround(value)), GainDivisor, scale);
  };
  constexpr int kPhaseSteps = 1440;
  SineFit best;
  long bestScore = -1;
  for (int step = 0; step < kPhaseSteps; ++step) {
    const double phase = 2 * std::numbers::pi * step / kPhaseSteps;
    long score = 0;
    for (int x = 1; x <= lastColumn; ++x) {
      const long distance =
          std::min(DistanceToTrace(trace[static_cast<std::size_t>(x)], rowAt(x, phase)), 20);
      score += distance * distance;
    }
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best.phase = phase;
    }
  }
  for (int x = 1; x <= lastColumn; ++x) {
    const int distance = DistanceToTrace(trace[static_cast<std::size_t>(x)], rowAt(x, best.phase));
    if (distance > best.worstRows) {
      best.worstRows = distance;
      best.worstColumn = x;
    }
  }
  return best;
}

// The topmost trace pixels inside the frame: their row and columns.
struct Peak {
  int row = -1;
  std::vector<int> columns;
};

inline Peak HighestTracePoint(const QImage& picture) {
  Peak peak;
  for (int y = 1; y < picture.height() - 1 && peak.columns.empty(); ++y) {
    for (int x = 1; x < picture.width() - 1; ++x) {
      if (picture.pixel(x, y) == PixelFromColor(TraceColor)) {
        peak.row = y;
        peak.columns.push_back(x);
      }
    }
  }
  return peak;
}
