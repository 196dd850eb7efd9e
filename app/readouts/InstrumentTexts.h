// The words and numbers of the readouts window and of the screen's tooltip:
// Russian on a Russian system and English otherwise, chosen as the help
// pages are. Numbers are written with a decimal point, as on the ruler.
#pragma once

#include <QString>

struct InstrumentTexts {
  const char* title;
  const char* signalHeading;    // oscilloscope mode
  const char* spectrumHeading;  // spectrum mode
  const char* frequency;
  const char* period;
  const char* peakToPeak;
  const char* rms;
  const char* minimum;
  const char* maximum;
  const char* level;
  const char* distortionHeading;  // spectrum mode: the rows of the distortion meter
  const char* fundamental;
  const char* clipped;  // the mark of a signal reaching -32768 or 32767
  const char* time;     // tooltip
  const char* value;    // tooltip
  const char* magnitude;
  const char* hertz;
  const char* milliseconds;
};

// The texts for the system's language.
const InstrumentTexts& Texts();
// The texts for a language tag such as "ru-RU", "en_US" or "C".
const InstrumentTexts& TextsFor(const QString& languageTag);

// "—" where there is no value.
QString NoValue();
// A frequency in Hz, with the decimals its size allows (and `moreDecimals`
// more, for a finer reading), and its unit.
QString HertzText(double hertz, int moreDecimals = 0);
// A level in dBFS with `decimals` decimals; "−∞ dBFS" for silence.
QString DbfsText(double dbfs, int decimals = 1);
// A number with a typographic minus, as the help writes it.
QString SignedText(double value, int decimals);
