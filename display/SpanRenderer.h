// Drawing a span of any number of samples across the screen's columns: each
// column shows the highest and the lowest of its samples, so no peak
// between columns is lost and a tone far above the columns' rate shows as
// the full band it fills. Pure: everything it needs comes in as arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/canvas/Canvas.h"

// The first of the span's samples that `column` of `columns` shows:
// floor(column * spanSamples / columns). Column c shows the samples from
// SpanColumnStart(c) up to, not including, SpanColumnStart(c + 1); with
// fewer samples than columns some columns show none.
std::size_t SpanColumnStart(std::size_t column, std::size_t spanSamples, std::size_t columns);

// Draws a span of `spanSamples` samples over the canvas's columns, each
// column at the rows RowOf gives for `gainDivisor` and `scale`.
//
// `samples` are the span's newest samples, oldest first: all of them, or
// fewer while the history is shorter than the span, which are drawn
// right-aligned (sample i at span position spanSamples - samples.size() + i)
// and leave the columns before them empty. Of more than spanSamples only the
// newest spanSamples are drawn.
//
// linesMode 1 draws the trace a line through every sample in turn would
// make, each sample at its column: a vertical line from the row of the
// column's highest sample to the row of its lowest, joined from the last
// sample of one column to the first of the next, so a slope has no gaps.
// Like DrawTrace's, the line stops short of the very last sample's own
// pixel (a flat trace leaves the last column dark); with one sample per
// column the picture is DrawTrace's. Any other linesMode draws
// the two ends of each column's line as dots.
void DrawSpan(TCanvas& canvas, std::span<const std::int16_t> samples, std::size_t spanSamples,
              std::uint32_t gainDivisor, float scale, std::int32_t linesMode);
