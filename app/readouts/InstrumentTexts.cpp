/*
 * Chooses between two constant tables of words by the user's language and turns readings into text
 * with their units. HertzText takes its unit from the chosen table, while dBFS texts are the same
 * in both languages. The tables hold UTF-8 behind plain char pointers, so their entries need
 * QString::fromUtf8.
 */
#include "app/readouts/InstrumentTexts.h"

#include <cmath>

#include "app/help/HelpPages.h"

namespace {

// Designated initialisers must keep the order of the struct's fields; one left out would still
// compile, as a null pointer.
const InstrumentTexts kRussian = {
    .title = "Измерения",
    .signalHeading = "Сигнал",
    .spectrumHeading = "Сильнейшая составляющая спектра",
    .frequency = "Частота",
    .period = "Период",
    .peakToPeak = "Размах",
    .rms = "СКЗ",
    .minimum = "Минимум",
    .maximum = "Максимум",
    .level = "Уровень",
    .distortionHeading = "Искажения и шум",
    .fundamental = "Основной тон",
    .clipped = "Перегрузка: сигнал ограничен",
    .time = "Время",
    .value = "Значение",
    .magnitude = "Амплитуда",
    .hertz = "Гц",
    .milliseconds = "мс",
};
const InstrumentTexts kEnglish = {
    .title = "Readouts",
    .signalHeading = "Signal",
    .spectrumHeading = "Strongest spectral component",
    .frequency = "Frequency",
    .period = "Period",
    .peakToPeak = "Peak-to-peak",
    .rms = "RMS",
    .minimum = "Minimum",
    .maximum = "Maximum",
    .level = "Level",
    .distortionHeading = "Distortion and noise",
    .fundamental = "Fundamental",
    .clipped = "Clipped: the signal reaches full scale",
    .time = "Time",
    .value = "Value",
    .magnitude = "Magnitude",
    .hertz = "Hz",
    .milliseconds = "ms",
};

}  // namespace

const InstrumentTexts& TextsFor(const QString& languageTag) {
  return HelpLanguage(languageTag) == QLatin1String("ru") ? kRussian : kEnglish;
}

const InstrumentTexts& Texts() { return TextsFor(UserLanguageTag()); }

QString NoValue() { return QStringLiteral("—"); }

// With no extra decimals 50 gives "50.00", 997 gives "997.0" and 12345 gives "12345".
QString HertzText(double hertz, int moreDecimals) {
  // Four or five significant digits: the readouts are good to 0.2 %.
  const int decimals = (hertz < 100 ? 2 : hertz < 10000 ? 1 : 0) + moreDecimals;
  return QString::number(hertz, 'f', decimals) + QLatin1Char(' ') +
         QString::fromUtf8(Texts().hertz);
}

QString SignedText(double value, int decimals) {
  // QString::number ignores the locale and writes an ASCII hyphen, and the 'f' format has no
  // exponent, so only a leading sign is replaced.
  return QString::number(value, 'f', decimals).replace(QLatin1Char('-'), QStringLiteral("−"));
}

QString DbfsText(double dbfs, int decimals) {
  // Without this case silence would read "−inf dBFS".
  if (std::isinf(dbfs) && dbfs < 0) return QStringLiteral("−∞ dBFS");
  return SignedText(dbfs, decimals) + QStringLiteral(" dBFS");
}
