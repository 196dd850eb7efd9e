// The phases of the block handler between the guard and the re-queue. The
// functions that must see every block (the readouts' measurement, peak
// hold) run apart from the drawing, so the drawing could be put off to the
// display's frame without touching them. With every function off, the
// phases do what the handler always did, in the same order: clear, spectrum
// phase, trace.
#include <span>

#include "analysis/Measurements.h"
#include "analysis/PeakHold.h"
#include "analysis/SpectrumFrame.h"
#include "analysis/SpectrumMagnitudes.h"
#include "analysis/Trigger.h"
#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "display/Decibels.h"
#include "display/PeakDots.h"
#include "display/Row.h"
#include "display/TraceRenderer.h"

namespace {

// The level the trigger fires at: the screen's zero line.
constexpr std::int32_t kTriggerLevel = 0;

std::size_t Width() { return static_cast<std::size_t>(ScreenWidth); }

// The whole capture the device returned: one screen, or two while the
// trigger is on.
std::span<const std::int16_t> Capture() {
  return {SampleData, static_cast<std::size_t>(BlockBytes) / sizeof(std::int16_t)};
}

std::span<std::int16_t> Shown() { return {BlockSamples, Width()}; }

// Turns the shown samples into the values the spectrum draws, in place:
// spectrum values, or on the decibel scale values placed by their level.
// False when there is no work array (its allocation failed).
bool MakeSpectrumFrame(std::int32_t gainPosition) {
  if (!SpectrumWork) return false;
  const std::span<Complex> work(SpectrumWork, 4 * Width() + 1);
  if (DecibelMode == 1) {
    SpectrumLevels.resize(Width());
    SpectrumMagnitudes(Shown(), work, SpectrumLevels);
    DecibelFrame(SpectrumLevels, DecibelDepth(gainPosition), SpectrumScale(ScreenHeight), Shown());
  } else {
    SpectrumPhase(Shown(), work);
  }
  return true;
}

// The gain the spectrum's values are drawn with.
std::uint32_t SpectrumGain() { return DecibelMode == 1 ? kDecibelGainDivisor : GainDivisor; }

void Measure() {
  const std::span<const std::int16_t> capture = Capture();
  MeasureWork.resize(4 * capture.size() + 1);
  Readouts.Add(MeasureBlock(capture, SampleRate, MeasureWork));
}

void HoldSpectrumPeaks() {
  const PeakHoldBasis basis{SpectrumMode, SampleRate, GainDivisor, DecibelMode, AppliedSource};
  if (HeldPeaks.size() != Width() || basis != HeldPeaksBasis) {
    HeldPeaks.resize(Width());
    ClearPeaks(HeldPeaks);
    HeldPeaksBasis = basis;
  }
  HoldPeaks(HeldPeaks, Shown());
}

}  // namespace

void TMainForm::ChooseShownSamples() {
  BlockSamples = SampleData;
  const std::span<const std::int16_t> capture = Capture();
  if (capture.size() < 2 * Width()) return;
  // A trigger capture. The spectrum has no phase to hold still, so it shows
  // the newest samples, as an untriggered trace does.
  std::size_t start = capture.size() - Width();
  if (SpectrumMode != 1) {
    start = FindTrigger(capture, Width(), kTriggerLevel, TriggerMargin(GainDivisor)).start;
  }
  BlockSamples = SampleData + start;
}

bool TMainForm::RunBlockFunctions() {
  if (Measuring != 1 && PeakHold != 1) return false;
  // A buffer returned short (as a reset hands one back) holds what the
  // memory held before: it is neither measured nor held.
  if (WaveHeader->dwBytesRecorded < static_cast<DWORD>(BlockBytes)) return false;
  // Measured before the spectrum phase writes over the samples.
  if (Measuring == 1) Measure();
  if (PeakHold != 1) return false;
  if (SpectrumMode != 1) {
    // The mode changed: the held peaks go (clear keeps the memory).
    HeldPeaks.clear();
    return false;
  }
  if (!MakeSpectrumFrame(TrackBar1->value())) return false;
  HoldSpectrumPeaks();
  return true;
}

void TMainForm::DrawBlock(bool framed) {
  TCanvas& canvas = Image1->Canvas();
  ClearScreen(canvas);
  if (SpectrumMode != 1) {
    DrawTrace(canvas, Shown(), GainDivisor, OscilloscopeScale(ScreenHeight), LinesMode);
    return;
  }
  // Without a work array the samples are not a spectrum: nothing is drawn.
  if (!framed && !MakeSpectrumFrame(TrackBar1->value())) return;
  const float scale = SpectrumScale(ScreenHeight);
  DrawTrace(canvas, Shown(), SpectrumGain(), scale, LinesMode);
  if (PeakHold == 1 && HeldPeaks.size() == Width()) {
    DrawPeakDots(canvas, HeldPeaks, SpectrumGain(), scale, PeakHoldColor);
  }
}
