#include "display/SpanCaptions.h"

#include "display/ScaleCaptions.h"

RulerCaptions SpanRuler(std::int32_t spanMs, std::int16_t screenWidth, std::uint32_t rateHz) {
  constexpr std::int32_t kSpectrumOff = 0;
  if (spanMs <= 0) {
    return {ScaleCaptions(ScaleStep(kSpectrumOff, screenWidth, rateHz)), ScaleUnit(kSpectrumOff)};
  }
  const bool seconds = spanMs >= 1000;
  RulerCaptions ruler{{}, seconds ? std::string_view("время, с") : ScaleUnit(kSpectrumOff)};
  // (k + 1) * spanMs is exact, so each value is rounded once, then once
  // more to its caption.
  const double perFifth = seconds ? 5000.0 : 5.0;
  for (std::size_t k = 0; k < ruler.values.size(); ++k) {
    const double value = static_cast<double>((k + 1) * static_cast<std::size_t>(spanMs)) / perFifth;
    ruler.values[k] = FormatCaption(value);
  }
  return ruler;
}
