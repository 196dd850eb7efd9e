/*
 * Makes the caption texts for the linear and log frequency axes, and places the log ones. The
 * linear texts come from ScaleStep and ScaleCaptions. The log captions are tried one by one
 * against the room and those already accepted, so the order of trying decides which survive a
 * crowded axis.
 */
#include "display/axes/AxisCaptions.h"

#include <algorithm>

#include "display/ScaleCaptions.h"

std::array<std::string, 5> LinearAxisCaptions(SpectrumAxis axis, std::int16_t screenWidth,
                                              std::uint32_t rateHz) {
  constexpr std::int32_t kSpectrum = 1;
  const float step = ScaleStep(kSpectrum, screenWidth, rateHz);
  // Doubling a float is exact, so the half axis's captions are the design's
  // arithmetic over its doubled span.
  return ScaleCaptions(axis == SpectrumAxis::Half ? 2.0f * step : step);
}

std::string_view SpectrumAxisUnit(SpectrumAxis axis) {
  constexpr std::int32_t kSpectrum = 1;
  return axis == SpectrumAxis::Log ? "частота, Гц" : ScaleUnit(kSpectrum);
}

std::string LogCaptionText(int hz) {
  constexpr int kThousand = 1000;
  if (hz < kThousand) return std::to_string(hz);
  return std::to_string(hz / kThousand) + "к";
}

std::vector<PlacedCaption> LogAxisCaptions(std::uint32_t rateHz, int columns,
                                           const std::function<int(std::string_view)>& textWidth,
                                           const CaptionRoom& room) {
  static constexpr int kByImportance[] = {20, 100, 1000, 10000, 200, 2000, 20000, 50, 500, 5000};
  std::vector<PlacedCaption> placed;
  for (const int hz : kByImportance) {
    const int tick = ColumnOfHz(SpectrumAxis::Log, hz, rateHz, columns);
    // ColumnOfHz gives -1 below the axis and `columns` from F/2 up: at 8000 samples a second, 5000
    // Hz is skipped.
    if (tick < 0 || tick >= columns) continue;
    PlacedCaption caption{tick, LogCaptionText(hz), 0, 0};
    const int width = textWidth(caption.text);
    // Centred, then pushed right if needed: with room.left -3, a 14-pixel text at tick 0 would
    // start at -7, so it covers [-3, 11).
    caption.left = std::max(room.left, tick - width / 2);
    caption.right = caption.left + width;
    if (caption.right > room.right) {
      caption.right = room.right;
      caption.left = room.right - width;
    }
    // A text wider than the room still sticks out on the left after the shift, and one pushed off
    // its tick would mislead; both are dropped.
    if (caption.left < room.left || caption.left > tick || caption.right <= tick) continue;
    const bool clear = std::all_of(placed.begin(), placed.end(), [&](const PlacedCaption& other) {
      return caption.right + room.gap <= other.left || other.right + room.gap <= caption.left;
    });
    if (clear) placed.push_back(std::move(caption));
  }
  // Placement ran by importance, so column order has to be restored here.
  std::sort(placed.begin(), placed.end(), [](const PlacedCaption& a, const PlacedCaption& b) {
    return a.tickColumn < b.tickColumn;
  });
  return placed;
}
