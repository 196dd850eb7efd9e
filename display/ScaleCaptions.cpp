#include "display/ScaleCaptions.h"

#include <charconv>

float ScaleStep(std::int32_t spectrumMode, std::int16_t screenWidth, std::uint32_t rateHz) {
  if (spectrumMode != 0) {
    // kHz per fifth of the screen. The screen shows the first quarter of the
    // bins of a four-times padded transform, so it spans a quarter of the
    // rate (rate / 4 * 255/256 at its last column), not half of it: a fifth
    // is rate / 20, formed as a tenth of the rate halved exactly.
    const long double product =
        static_cast<long double>(rateHz) * static_cast<long double>(0.001) * 0.1L * 0.5L;
    return static_cast<float>(product);
  }
  // ms per fifth of the block: ScreenWidth samples * 1000 ms / 5 / rate.
  const long double quotient = static_cast<long double>(static_cast<std::int32_t>(screenWidth)) *
                               static_cast<long double>(200.0) / static_cast<long double>(rateHz);
  return static_cast<float>(quotient);
}

std::string FormatCaption(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

std::array<std::string, 5> ScaleCaptions(float step) {
  std::array<std::string, 5> captions;
  for (int k = 0; k < 5; ++k) {
    // Exact in extended precision (a small multiple of a float), so each
    // caption is rounded once from its own value.
    const long double value = static_cast<long double>(k) * step + step;
    captions[static_cast<std::size_t>(k)] = FormatCaption(static_cast<double>(value));
  }
  return captions;
}

std::string_view ScaleUnit(std::int32_t spectrumMode) {
  return spectrumMode != 0 ? "частота, кГц" : "время, мс";
}
