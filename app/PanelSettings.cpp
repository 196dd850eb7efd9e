// The handlers that change a setting of the instrument: gain, time base,
// trace style and mode. None of them redraws the screen: a new setting shows
// from the next block drawn. The time base, the mode and the analyser's
// settings also relabel the ruler at once, as the time per screen does
// (ScopeSettings.cpp).
#include "app/AxisRuler.h"
#include "app/InstrumentState.h"
#include "app/TMainForm.h"

void TMainForm::TrackBar1Change(QObject*) { GainDivisor = CurrentGain().Divisor(); }

void TMainForm::TrackBar2Change(QObject*) {
  RequestedTimeBase = TrackBar2->value();
  const std::uint32_t rate = RateTable[static_cast<std::size_t>(RequestedTimeBase)];
  axisRuler_->Show(SpectrumMode, analyser_.Settings().Axis(), scope_.SpanMs(), rate, ScreenWidth);
}

void TMainForm::ChooseAnalysis(const SpectrumSettings& settings) {
  analyser_.Choose(settings);
  heldPeaks_.Clear();
  TrackBar2Change(this);
}

void TMainForm::SpeedButton3Click(QObject*) { LinesMode = LinesMode == 1 ? 0 : 1; }

void TMainForm::SpeedButton7Click(QObject* Sender) {
  SpectrumMode = SpectrumMode == 0 ? 1 : 0;
  TrackBar2Change(Sender);
}
