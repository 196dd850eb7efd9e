// What a point of the screen stands for, for the tooltip under the pointer:
// the value a row shows (the row formula read backwards) and the time or
// frequency a column shows. Pure functions of plain values.
#pragma once

#include <cstdint>

#include "display/axes/SpectrumAxis.h"

// The middle of the values RowOf draws in `row` at `gainDivisor` and
// `scale`: gainDivisor * (1 - (row + 1/2) / scale). Every value drawn in the
// row lies within half a row's span of it. Row 0, the frame, is twice as
// wide, since it also takes the values just above full scale: it reads full
// scale.
double ValueAtRow(std::int32_t row, std::uint32_t gainDivisor, float scale);

// The spectrum on the decibel scale (Decibels.h): the middle of the levels,
// in dBFS, drawn in `row` at a depth of `depthDb`. The zero row and the
// rows below it hold -depthDb and everything deeper: they read -depthDb.
double DecibelsAtRow(std::int32_t row, double depthDb, float scale);

// Oscilloscope: the time of `column` from the start of the block, in ms.
double ColumnMilliseconds(int column, std::uint32_t sampleRateHz);
// Spectrum: the frequency of `column`'s bin, of a transform four times the
// screen's width, in Hz.
double ColumnHertz(int column, std::uint32_t sampleRateHz, int screenWidth);
// The same on any of the spectrum's axes: where the column's span begins
// (ColumnStartHz), which on the quarter axis is ColumnHertz, to the bit.
double ColumnHertz(SpectrumAxis axis, int column, std::uint32_t sampleRateHz, int screenWidth);
