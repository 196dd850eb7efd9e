// The held spectrum peaks drawn over the trace as single dots.
#pragma once

#include <cstdint>
#include <span>

#include "platform/canvas/Canvas.h"

// Yellow (0x00BBGGRR): bright on the green screen, and told from the white
// trace also by red-green colour-blind eyes, since it differs from the green
// in brightness as well as hue.
constexpr std::uint32_t PeakHoldColor = 0x00FFFF;

// One dot per column in `color`, at the row RowOf gives for `gainDivisor`
// and `scale`, as the trace's dots are; columns holding kNoPeak and rows off
// the screen draw nothing. The pen's colour is put back afterwards, since
// the screen's frame is drawn with it.
void DrawPeakDots(TCanvas& canvas, std::span<const std::int16_t> peaks, std::uint32_t gainDivisor,
                  float scale, std::uint32_t color);
