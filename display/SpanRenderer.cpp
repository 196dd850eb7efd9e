// A column costs one pass over its samples for their extremes and a few
// rows: RowOf never rises as the value rises, so the extremes' rows are the
// rows' extremes. With a sample or more in every column, the line through
// the samples sets one unbroken run of rows in each column, drawn as one
// stroke: drawing the joins over the columns' strokes would set most pixels
// of a busy trace twice, a quarter of a long span's cost.
#include "display/SpanRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/Row.h"
#include "platform/canvas/LineRaster.h"

namespace {

struct Extremes {
  std::int16_t low;
  std::int16_t high;
};

// values must not be empty.
Extremes ExtremesOf(std::span<const std::int16_t> values) {
  Extremes e{values[0], values[0]};
  for (const std::int16_t v : values) {
    e.low = std::min(e.low, v);
    e.high = std::max(e.high, v);
  }
  return e;
}

// The span's samples laid over the columns: calls draw(column, values) for
// every column that shows some, left to right.
template <class Draw>
void ForEachColumn(std::span<const std::int16_t> samples, std::size_t spanSamples,
                   std::int32_t columns, Draw draw) {
  const auto width = static_cast<std::size_t>(columns);
  const std::size_t offset = spanSamples - samples.size();  // position of samples[0]
  for (std::int32_t c = 0; c < columns; ++c) {
    const auto column = static_cast<std::size_t>(c);
    const std::size_t end = SpanColumnStart(column + 1, spanSamples, width);
    const std::size_t begin = std::max(SpanColumnStart(column, spanSamples, width), offset);
    if (begin < end) draw(c, samples.subspan(begin - offset, end - begin));
  }
}

// Rows top to bottom inclusive; empty when top > bottom.
struct Rows {
  std::int32_t top = 1;
  std::int32_t bottom = 0;

  void Add(std::int32_t from, std::int32_t to) {
    if (from > to) std::swap(from, to);
    if (top > bottom) {
      top = from;
      bottom = to;
      return;
    }
    top = std::min(top, from);
    bottom = std::max(bottom, to);
  }
};

class RowFormula {
 public:
  RowFormula(std::uint32_t gainDivisor, float scale) : gain_(gainDivisor), scale_(scale) {}
  std::int32_t operator()(std::int16_t value) const { return RowOf(value, gain_, scale_); }

 private:
  std::uint32_t gain_;
  float scale_;
};

// What the line through one column's samples sets in it, leaving out the
// joins to its neighbours. All rows between the extremes; but the very
// last sample's segment stops short of it, as DrawTrace's last does, so
// the samples in the last sample's row at the end of the span add nothing,
// and the one before them leads up to that row without reaching it.
Rows ColumnRows(std::span<const std::int16_t> values, bool lastOfAll, const RowFormula& row) {
  Rows rows;
  if (!lastOfAll) {
    const Extremes e = ExtremesOf(values);
    rows.Add(row(e.high), row(e.low));
    return rows;
  }
  const std::int32_t endRow = row(values.back());
  std::size_t run = values.size() - 1;  // the final run in endRow starts here
  while (run > 0 && row(values[run - 1]) == endRow) --run;
  if (run == 0) return rows;
  const std::span<const std::int16_t> before = values.first(run);
  const Extremes e = ExtremesOf(before);
  rows.Add(row(e.high), row(e.low));
  const std::int32_t from = row(before.back());
  rows.Add(from, endRow > from ? endRow - 1 : endRow + 1);
  return rows;
}

void DrawStroke(TCanvas& canvas, std::int32_t column, const Rows& rows) {
  if (rows.top > rows.bottom) return;
  canvas.MoveTo(column, rows.top);
  canvas.LineTo(column, rows.bottom + 1);
}

// A sample or more in every column: each column's rows, with its halves of
// the joins from the last sample of one column to the first of the next
// (split as the canvas's walk would), one stroke per column.
void DrawColumnStrokes(TCanvas& canvas, std::span<const std::int16_t> samples,
                       std::size_t spanSamples, const RowFormula& row) {
  const std::int16_t* const end = samples.data() + samples.size();
  bool pending = false;  // the previous column waits for its half of the join
  std::int32_t pendingColumn = 0;
  Rows pendingRows;
  std::int32_t pendingLast = 0;
  ForEachColumn(samples, spanSamples, canvas.Width(), [&](std::int32_t c, auto values) {
    const bool lastOfAll = values.data() + values.size() == end;
    Rows rows = ColumnRows(values, lastOfAll, row);
    const std::int32_t first = row(values.front());
    if (pending) {
      const std::int64_t rise = std::int64_t{first} - pendingLast;
      const auto left = static_cast<std::int32_t>(PixelsInFirstColumn(rise));
      const std::int32_t step = rise < 0 ? -1 : 1;
      pendingRows.Add(pendingLast, pendingLast + step * (left - 1));
      if (left < std::llabs(rise)) rows.Add(pendingLast + step * left, first - step);
      DrawStroke(canvas, pendingColumn, pendingRows);
    }
    pending = true;
    pendingColumn = c;
    pendingRows = rows;
    pendingLast = row(values.back());
  });
  if (pending) DrawStroke(canvas, pendingColumn, pendingRows);
}

// At most one sample per column: a line from sample to sample, as DrawTrace
// draws a block, across the columns between them.
void DrawSampleLines(TCanvas& canvas, std::span<const std::int16_t> samples,
                     std::size_t spanSamples, const RowFormula& row) {
  bool started = false;
  ForEachColumn(samples, spanSamples, canvas.Width(), [&](std::int32_t c, auto values) {
    const std::int32_t r = row(values.front());
    if (!started) canvas.MoveTo(c, r);
    started = true;
    canvas.LineTo(c, r);
  });
}

// One pixel, as DrawTrace's dots set it.
void DrawDot(TCanvas& canvas, std::int32_t column, std::int32_t row) {
  canvas.MoveTo(column, row);
  canvas.LineTo(column + 1, row);
}

}  // namespace

std::size_t SpanColumnStart(std::size_t column, std::size_t spanSamples, std::size_t columns) {
  return column * spanSamples / columns;
}

void DrawSpan(TCanvas& canvas, std::span<const std::int16_t> samples, std::size_t spanSamples,
              std::uint32_t gainDivisor, float scale, std::int32_t linesMode) {
  if (samples.size() > spanSamples) samples = samples.last(spanSamples);
  const std::int32_t columns = canvas.Width();
  if (samples.empty() || columns <= 0) return;
  const RowFormula row(gainDivisor, scale);
  if (linesMode != 1) {
    ForEachColumn(samples, spanSamples, columns, [&](std::int32_t c, auto values) {
      const Extremes e = ExtremesOf(values);
      DrawDot(canvas, c, row(e.high));
      if (e.low != e.high) DrawDot(canvas, c, row(e.low));
    });
  } else if (spanSamples >= static_cast<std::size_t>(columns)) {
    DrawColumnStrokes(canvas, samples, spanSamples, row);
  } else {
    DrawSampleLines(canvas, samples, spanSamples, row);
  }
}
