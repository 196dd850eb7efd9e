// The ruler under the screen and its captions, on the scale in force: the
// time per screen's for the oscilloscope, the design's for the quarter axis, twice its captions on
// the half axis, and the log axis's own ticks and captions. Owns the
// captions the log axis adds; the design's labels and ruler stay the
// window's and are shown again, as they were, on the other scales.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <vector>

#include "display/axes/SpectrumAxis.h"

class QLabel;
class TImage;

class AxisRuler {
 public:
  // ruler: the ruler's picture; zero: the caption under its left end;
  // captions: those under its five long ticks; unit: the line under them.
  AxisRuler(TImage* ruler, QLabel* zero, std::array<QLabel*, 5> captions, QLabel* unit);

  // Shows the scale of the oscilloscope (spectrumMode 0) at `spanMs` per
  // screen (kSpansMs), or of the spectrum on `axis`, at rateHz, for a
  // screen `columns` wide.
  void Show(std::int32_t spectrumMode, SpectrumAxis axis, std::int32_t spanMs, std::uint32_t rateHz,
            int columns);

 private:
  void ShowLinear(std::int32_t spectrumMode, SpectrumAxis axis, std::int32_t spanMs,
                  std::uint32_t rateHz, int columns);
  void ShowLog(std::uint32_t rateHz, int columns);

  TImage* ruler_;
  QLabel* zero_;
  std::array<QLabel*, 5> captions_;
  QLabel* unit_;
  std::vector<QLabel*> logCaptions_;  // made as the log axis needs them
};
