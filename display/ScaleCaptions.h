// The values under the ruler's long ticks: the step of one fifth of the
// screen, in milliseconds (oscilloscope) or kilohertz (spectrum), and its
// multiples as captions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One fifth of the screen width, held in single precision: milliseconds of
// the block (oscilloscope) or kilohertz of the spectrum's quarter-rate span.
// Evaluated in extended precision and rounded to float once; the captions
// are multiples of that float.
float ScaleStep(std::int32_t spectrumMode, std::int16_t screenWidth, std::uint32_t rateHz);

// `value` rounded to one decimal, point as separator whatever the locale.
std::string FormatCaption(double value);

// Captions of the five long ticks right of 0: (k + 1) * step for k = 0..4.
std::array<std::string, 5> ScaleCaptions(float step);

// The quantity and unit the captions are in.
std::string_view ScaleUnit(std::int32_t spectrumMode);
