// The phases of the block handler between the guard and the re-queue, and
// the drawing. The functions that must see every block (the readouts'
// measurement, peak hold) run in the handler; the drawing waits for the
// display's frame and draws the newest block kept for it. The drawing does
// what the handler always did, in the same order: clear, spectrum phase,
// trace. With the analyser's settings off the design's, the analyser makes
// the spectrum in the handler instead, from the device's history.
#include <algorithm>
#include <span>

#include "analysis/Trigger.h"
#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "capture/UnseenParts.h"
#include "display/Decibels.h"
#include "display/LinearLevels.h"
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

// The gain the spectrum's values are drawn with.
std::uint32_t SpectrumGain(std::int32_t decibelMode, std::uint32_t gainDivisor) {
  return decibelMode == 1 ? kDecibelGainDivisor : gainDivisor;
}

// The values that draw column levels on the scale in force. Before the
// analyser's first update every column is silent.
void ColumnValues(std::span<const double> levels, std::span<std::int16_t> values,
                  std::int32_t decibelMode, Gain gain) {
  if (levels.size() != values.size()) {
    // Silence: the zero row on either scale.
    std::fill(values.begin(), values.end(), std::int16_t{0});
  } else if (decibelMode == 1) {
    DecibelFrameOfLevels(levels, gain.DecibelDepth(), SpectrumScale(ScreenHeight), values);
  } else {
    LinearFrameOfLevels(levels, values);
  }
}

// What held peaks are taken at: they start afresh when it changes.
PeakHoldBasis PeakBasis(Gain gain) {
  return {SpectrumMode, SampleRate, gain, DecibelMode, AppliedSource};
}

}  // namespace

bool TMainForm::MakeSpectrumFrame(std::span<std::int16_t> values, std::int32_t decibelMode,
                                  Gain gain) {
  if (!SpectrumWork) return false;
  frameMaker_.Make(values, {SpectrumWork, 4 * Width() + 1}, decibelMode == 1, gain.DecibelDepth(),
                   SpectrumScale(ScreenHeight));
  return true;
}

bool TMainForm::HoldSpectrumPeaks(Gain gain) {
  heldPeaks_.Keep(PeakBasis(gain), Width());
  bool worked = true;
  const auto hold = [&](std::span<std::int16_t> part) {
    worked = worked && MakeSpectrumFrame(part, DecibelMode, gain);
    if (worked) heldPeaks_.Hold(part);
  };
  const SampleHistory* history = waveInHistory(WaveIn);
  const auto start = waveInHistoryIndex(WaveIn, WaveHeader);
  if (!history || !start ||
      !unseenForPeaks_.ForEachPart(*history, *start, *start + Capture().size(), Width(), hold)) {
    // In spectrum mode the shown part is the newest, so the parts before it
    // fill the rest of the capture.
    const std::span<std::int16_t> before(SampleData,
                                         static_cast<std::size_t>(BlockSamples - SampleData));
    for (std::size_t from = 0; from + Width() <= before.size(); from += Width()) {
      hold(before.subspan(from, Width()));
    }
  }
  hold(Shown());
  return worked;
}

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

bool TMainForm::AnalyserShows() const {
  return SpectrumMode == 1 && !analyser_.Settings().IsDesigns();
}

void TMainForm::AnalyseBlock() {
  const std::size_t captured = Capture().size();
  AnalysedBlock block;
  block.newest = Shown();
  block.captured = captured;
  block.history = waveInHistory(WaveIn);
  if (const auto start = waveInHistoryIndex(WaveIn, WaveHeader)) block.end = *start + captured;
  block.columns = ScreenWidth;
  analyser_.Take({SampleRate, AppliedSource, WaveIn}, block);
  ColumnValues(analyser_.ColumnLevels(), Shown(), DecibelMode, CurrentGain());
}

bool TMainForm::RunBlockFunctions() {
  // Measured before the spectrum phase writes over the samples.
  if (Measuring == 1) meter_.Measure(Capture(), SampleRate);
  if (AnalyserShows()) {
    unseenForPeaks_.Forget();
    AnalyseBlock();
    // The analyser's columns are what is shown: they are held as they are.
    if (PeakHold == 1) {
      heldPeaks_.Keep(PeakBasis(CurrentGain()), Width());
      heldPeaks_.Hold(Shown());
    }
    return true;
  }
  // A run of blocks the analyser did not see breaks its averaging.
  analyser_.Restart();
  if (PeakHold != 1 || SpectrumMode != 1) unseenForPeaks_.Forget();
  if (PeakHold != 1) return false;
  if (SpectrumMode != 1) {
    // The mode changed: the held peaks go (clear keeps the memory).
    heldPeaks_.Clear();
    return false;
  }
  return HoldSpectrumPeaks(CurrentGain());
}

void TMainForm::KeepForDrawing(bool framed) {
  // The settings in force now go with the block: a change after it shows
  // from the next block, as when every block was drawn at once.
  pending_.values.assign(BlockSamples, BlockSamples + Width());
  pending_.framed = framed;
  pending_.spectrumMode = SpectrumMode;
  pending_.linesMode = LinesMode;
  pending_.decibelMode = DecibelMode;
  pending_.gain = CurrentGain();
}

void TMainForm::DrawBlock() {
  const std::span<std::int16_t> values(pending_.values);
  if (values.size() != Width()) return;
  TCanvas& canvas = Image1->Canvas();
  if (pending_.spectrumMode != 1 && scope_.InUse()) {
    scope_.Draw(canvas, pending_.gain.Divisor(), OscilloscopeScale(ScreenHeight),
                pending_.linesMode);
    return;
  }
  ClearScreen(canvas);
  if (pending_.spectrumMode != 1) {
    DrawTrace(canvas, values, pending_.gain.Divisor(), OscilloscopeScale(ScreenHeight),
              pending_.linesMode);
    return;
  }
  // Without a work array the samples are not a spectrum: nothing is drawn.
  if (!pending_.framed && !MakeSpectrumFrame(values, pending_.decibelMode, pending_.gain)) {
    return;
  }
  // The values are a spectrum now, should the same block be drawn again.
  pending_.framed = true;
  const float scale = SpectrumScale(ScreenHeight);
  const std::uint32_t gain = SpectrumGain(pending_.decibelMode, pending_.gain.Divisor());
  DrawTrace(canvas, values, gain, scale, pending_.linesMode);
  if (PeakHold == 1 && heldPeaks_.Values().size() == Width()) {
    DrawPeakDots(canvas, heldPeaks_.Values(), gain, scale, PeakHoldColor);
  }
}
