// The handlers that change a setting of the instrument: gain, time base,
// trace style and mode. None of them redraws the screen: a new setting shows
// from the next block drawn. The time base also relabels the ruler at once,
// as the time per screen does (ScopeSettings.cpp).
#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "display/ScaleCaptions.h"
#include "display/SpanCaptions.h"

void TMainForm::TrackBar1Change(QObject*) {
  GainDivisor = GainTable[static_cast<std::size_t>(TrackBar1->value())];
}

void TMainForm::TrackBar2Change(QObject*) {
  RequestedTimeBase = TrackBar2->value();
  const std::uint32_t rate = RateTable[static_cast<std::size_t>(RequestedTimeBase)];
  // The oscilloscope's ruler follows the time per screen; the spectrum's
  // the rate alone.
  RulerCaptions ruler{ScaleCaptions(ScaleStep(SpectrumMode, ScreenWidth, rate)),
                      ScaleUnit(SpectrumMode)};
  if (SpectrumMode != 1) ruler = SpanRuler(scope_.SpanMs(), ScreenWidth, rate);
  Label12->setText(QString::fromUtf8(ruler.unit.data(), static_cast<qsizetype>(ruler.unit.size())));
  QLabel* const labels[] = {Label2, Label7, Label9, Label10, Label11};
  for (std::size_t k = 0; k < ruler.values.size(); ++k) {
    labels[k]->setText(QString::fromStdString(ruler.values[k]));
  }
}

void TMainForm::SpeedButton3Click(QObject*) { LinesMode = LinesMode == 1 ? 0 : 1; }

void TMainForm::SpeedButton7Click(QObject* Sender) {
  SpectrumMode = SpectrumMode == 0 ? 1 : 0;
  TrackBar2Change(Sender);
}
