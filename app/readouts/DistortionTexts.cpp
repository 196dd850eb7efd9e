#include "app/readouts/DistortionTexts.h"

#include <algorithm>
#include <cmath>

#include "app/readouts/InstrumentTexts.h"

namespace {

// The value where the meter measured one, finite; none otherwise.
std::optional<double> Reading(const DistortionReadout& readout,
                              const std::optional<double>& value) {
  if (readout.state != DistortionState::Measured || !value || !std::isfinite(*value)) return {};
  return value;
}

// Three significant digits down to 0.0001 % (-120 dB), fewer below.
QString PercentText(double percent) {
  const int decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(percent))), 0, 6);
  return QString::number(percent, 'f', decimals) + QStringLiteral(" %");
}

QString DecibelText(const std::optional<double>& ratio, const char* unit) {
  if (!ratio) return NoValue();
  return SignedText(RatioDb(*ratio), 1) + QLatin1Char(' ') + QLatin1String(unit);
}

// A ratio of distortion to the fundamental: in dB, and in percent.
QString DistortionText(const std::optional<double>& ratio) {
  if (!ratio) return NoValue();
  return DecibelText(ratio, "dB") + QStringLiteral(" (") + PercentText(RatioPercent(*ratio)) +
         QLatin1Char(')');
}

}  // namespace

DistortionTexts TextsOf(const DistortionReadout& readout) {
  const auto hertz = Reading(readout, readout.frequencyHz);
  const auto dbfs = Reading(readout, readout.levelDbfs);
  // Finer than the strongest component's line: the meter reads a tone's
  // frequency to far better than 0.01 % and its level to 0.01 dB.
  DistortionTexts texts = {
      hertz && dbfs ? HertzText(*hertz, 1) + QStringLiteral(", ") + DbfsText(*dbfs, 2) : NoValue(),
      DistortionText(Reading(readout, readout.thd)),
      DistortionText(Reading(readout, readout.thdPlusNoise)),
      DecibelText(Reading(readout, readout.sinad), "dB"),
      DecibelText(Reading(readout, readout.snr), "dB")};
  for (std::size_t h = 0; h < readout.harmonics.size(); ++h) {
    texts[5 + h] = DecibelText(Reading(readout, readout.harmonics[h]), "dBc");
  }
  return texts;
}

DistortionReadout WidestReadout() {
  DistortionReadout widest;
  widest.state = DistortionState::Measured;
  widest.frequencyHz = 19999.9;
  widest.levelDbfs = -99.99;
  const double tiny = 1.1e-6;  // -119.2 dB: 0.000110 %
  widest.thd = widest.thdPlusNoise = tiny;
  widest.sinad = widest.snr = 1.0 / tiny;
  widest.harmonics.fill(tiny);
  return widest;
}
