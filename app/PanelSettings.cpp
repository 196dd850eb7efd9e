// The handlers that change a setting of the instrument: gain, time base,
// trace style and mode. None of them redraws the screen: a new setting shows
// from the next block drawn. The time base also relabels the ruler at once.
#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "display/ScaleCaptions.h"

void TMainForm::TrackBar1Change(QObject*) {
  GainDivisor = GainTable[static_cast<std::size_t>(TrackBar1->value())];
}

void TMainForm::TrackBar2Change(QObject*) {
  RequestedTimeBase = TrackBar2->value();
  const std::uint32_t rate = RateTable[static_cast<std::size_t>(RequestedTimeBase)];
  const float step = ScaleStep(SpectrumMode, ScreenWidth, rate);
  const std::string_view unit = ScaleUnit(SpectrumMode);
  Label12->setText(QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size())));
  const auto captions = ScaleCaptions(step);
  QLabel* const labels[] = {Label2, Label7, Label9, Label10, Label11};
  for (std::size_t k = 0; k < captions.size(); ++k) {
    labels[k]->setText(QString::fromStdString(captions[k]));
  }
}

void TMainForm::SpeedButton3Click(QObject*) { LinesMode = LinesMode == 1 ? 0 : 1; }

void TMainForm::SpeedButton7Click(QObject* Sender) {
  SpectrumMode = SpectrumMode == 0 ? 1 : 0;
  TrackBar2Change(Sender);
}
