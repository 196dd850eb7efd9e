// The phases of the block handler between the guard and the re-queue, and
// the drawing. The functions that must see every block (the readouts'
// measurement, peak hold) run in the handler; the drawing waits for the
// display's frame and draws the newest block kept for it. The drawing does
// what the handler always did, in the same order: clear, spectrum phase,
// trace.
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
#include "platform/wavein/WaveIn.h"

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
bool MakeSpectrumFrame(std::span<std::int16_t> values, std::int32_t decibelMode,
                       std::int32_t gainPosition) {
  if (!SpectrumWork) return false;
  const std::span<Complex> work(SpectrumWork, 4 * Width() + 1);
  if (decibelMode == 1) {
    SpectrumLevels.resize(Width());
    SpectrumMagnitudes(values, work, SpectrumLevels);
    DecibelFrame(SpectrumLevels, DecibelDepth(gainPosition), SpectrumScale(ScreenHeight), values);
  } else {
    SpectrumPhase(values, work);
  }
  return true;
}

// The gain the spectrum's values are drawn with.
std::uint32_t SpectrumGain(std::int32_t decibelMode, std::uint32_t gainDivisor) {
  return decibelMode == 1 ? kDecibelGainDivisor : gainDivisor;
}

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

bool TMainForm::ChooseShownSamples() {
  BlockSamples = SampleData;
  const std::span<const std::int16_t> capture = Capture();
  if (capture.size() >= 2 * Width()) {
    // A trigger capture. The spectrum has no phase to hold still, so it
    // shows the newest samples, as an untriggered trace does.
    std::size_t start = capture.size() - Width();
    if (SpectrumMode != 1) {
      start = FindTrigger(capture, Width(), kTriggerLevel, TriggerMargin(GainDivisor)).start;
    }
    BlockSamples = SampleData + start;
  }
  // Before the spectrum phase writes over them: the samples a save writes.
  const ScopeBlock block{waveInHistory(WaveIn),
                         AppliedTrigger == 1,
                         SampleRate,
                         Width(),
                         TriggerMargin(GainDivisor),
                         Shown()};
  return scope_.OnBlock(block, SpectrumMode == 1);
}

bool TMainForm::RunBlockFunctions() {
  if (Measuring != 1 && PeakHold != 1) return false;
  // Measured before the spectrum phase writes over the samples.
  if (Measuring == 1) Measure();
  if (PeakHold != 1) return false;
  if (SpectrumMode != 1) {
    // The mode changed: the held peaks go (clear keeps the memory).
    HeldPeaks.clear();
    return false;
  }
  if (!MakeSpectrumFrame(Shown(), DecibelMode, TrackBar1->value())) return false;
  HoldSpectrumPeaks();
  return true;
}

void TMainForm::KeepForDrawing(bool framed) {
  // The settings in force now go with the block: a change after it shows
  // from the next block, as when every block was drawn at once.
  Pending.values.assign(BlockSamples, BlockSamples + Width());
  Pending.framed = framed;
  Pending.spectrumMode = SpectrumMode;
  Pending.linesMode = LinesMode;
  Pending.decibelMode = DecibelMode;
  Pending.gainDivisor = GainDivisor;
  Pending.gainPosition = TrackBar1->value();
}

void TMainForm::DrawBlock() {
  const std::span<std::int16_t> values(Pending.values);
  if (values.size() != Width()) return;
  TCanvas& canvas = Image1->Canvas();
  if (Pending.spectrumMode != 1 && scope_.InUse()) {
    scope_.Draw(canvas, Pending.gainDivisor, OscilloscopeScale(ScreenHeight), Pending.linesMode);
    return;
  }
  ClearScreen(canvas);
  if (Pending.spectrumMode != 1) {
    DrawTrace(canvas, values, Pending.gainDivisor, OscilloscopeScale(ScreenHeight),
              Pending.linesMode);
    return;
  }
  // Without a work array the samples are not a spectrum: nothing is drawn.
  if (!Pending.framed && !MakeSpectrumFrame(values, Pending.decibelMode, Pending.gainPosition)) {
    return;
  }
  // The values are a spectrum now, should the same block be drawn again.
  Pending.framed = true;
  const float scale = SpectrumScale(ScreenHeight);
  const std::uint32_t gain = SpectrumGain(Pending.decibelMode, Pending.gainDivisor);
  DrawTrace(canvas, values, gain, scale, Pending.linesMode);
  if (PeakHold == 1 && HeldPeaks.size() == Width()) {
    DrawPeakDots(canvas, HeldPeaks, gain, scale, PeakHoldColor);
  }
}
