// "Сохранить отсчёты": the samples the screen shows as "OscilloSamples.wav",
// or in spectrum mode the spectrum shown, every bin up to half the rate, as
// "OscilloSpectrum.csv" (the analyser's bins when it makes the spectrum);
// saved as Save saves, and the file's name shown near the screen when it is
// done.
#include <QByteArray>
#include <QToolTip>
#include <vector>

#include "analysis/PaddedLevels.h"
#include "app/InstrumentState.h"
#include "app/SafeSave.h"
#include "app/SampleFiles.h"
#include "app/TMainForm.h"

namespace {

QByteArray Bytes(const std::string& file) {
  return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

// The design's spectrum pads the screen's samples to four times as many.
std::string SpectrumFile(std::span<const std::int16_t> samples) {
  const std::size_t length = 4 * static_cast<std::size_t>(ScreenWidth);
  LongTransform transform(length);
  std::vector<double> levels(length / 2);
  PaddedLevels(samples, transform, levels);
  return SpectrumCsv(levels, SampleRate, length);
}

}  // namespace

void TMainForm::SaveSamples() {
  // Asking for the picture draws a block waiting for the display's frame,
  // so the file holds what the screen shows now.
  Image1->Picture();
  const std::span<const std::int16_t> samples = scope_.Picture();
  const bool spectrum = pending_.spectrumMode == 1;
  const QString name =
      spectrum ? QStringLiteral("OscilloSpectrum.csv") : QStringLiteral("OscilloSamples.wav");
  std::string file;
  if (!spectrum) {
    file = WavFile(samples, SampleRate);
  } else if (const std::span<const double> bins = analyser_.BinLevels(); !bins.empty()) {
    file = SpectrumCsv(bins.first(analyser_.Points() / 2), SampleRate, analyser_.Points());
  } else {
    file = SpectrumFile(samples);
  }
  if (!SaveReplacing(name, Bytes(file))) return;
  // A note rather than a box: a save is something the user just did.
  const QPoint below(0, Image1->height());
  QToolTip::showText(Image1->mapToGlobal(below), QStringLiteral("Сохранено: %1").arg(name), Image1,
                     {}, 3000);
}
