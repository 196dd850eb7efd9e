// The phases of the block handler between the guard and the re-queue, and
// the drawing. The functions that must see every block (the readouts'
// measurement, peak hold) run in the handler; the drawing waits for the
// display's frame and draws the newest block kept for it. The drawing does
// what the handler always did, in the same order: clear, spectrum phase,
// trace. With the analyser's settings off the design's, the analyser makes
// the spectrum in the handler instead, from the device's history.
#include <algorithm>
#include <span>

#include "analysis/Measurements.h"
#include "analysis/PeakHold.h"
#include "analysis/SpectrumFrame.h"
#include "analysis/SpectrumMagnitudes.h"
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

// The values that draw column levels on the scale in force. Before the
// analyser's first update every column is silent.
void ColumnValues(std::span<const double> levels, std::span<std::int16_t> values,
                  std::int32_t decibelMode, std::int32_t gainPosition) {
  if (levels.size() != values.size()) {
    // Silence: the zero row on either scale.
    std::fill(values.begin(), values.end(), std::int16_t{0});
  } else if (decibelMode == 1) {
    DecibelFrameOfLevels(levels, DecibelDepth(gainPosition), SpectrumScale(ScreenHeight), values);
  } else {
    LinearFrameOfLevels(levels, values);
  }
}

void Measure() {
  const std::span<const std::int16_t> capture = Capture();
  MeasureWork.resize(4 * capture.size() + 1);
  Readouts.Add(MeasureBlock(capture, SampleRate, MeasureWork));
}

// The held peaks start afresh when what they were taken at has changed.
void KeepPeakBasis() {
  const PeakHoldBasis basis{SpectrumMode, SampleRate, GainDivisor, DecibelMode, AppliedSource};
  if (HeldPeaks.size() != Width() || basis != HeldPeaksBasis) {
    HeldPeaks.resize(Width());
    ClearPeaks(HeldPeaks);
    HeldPeaksBasis = basis;
  }
}

// Holds the spectrum of each screen-wide part of what the device delivered
// since the last block, so a sound too short to reach the shown part, or
// come between two blocks, is held too. Without the device's history, the
// parts of the capture. The shown part comes last and stays the frame
// drawn; the capture's other parts are turned into spectra in place, like
// it, since nothing reads them after the measurement. False when there is
// no work array.
bool HoldSpectrumPeaks(std::int32_t gainPosition, UnseenParts& unseen) {
  KeepPeakBasis();
  bool worked = true;
  const auto hold = [&](std::span<std::int16_t> part) {
    worked = worked && MakeSpectrumFrame(part, DecibelMode, gainPosition);
    if (worked) HoldPeaks(HeldPeaks, part);
  };
  const SampleHistory* history = waveInHistory(WaveIn);
  const auto start = waveInHistoryIndex(WaveIn, WaveHeader);
  if (!history || !start ||
      !unseen.ForEachPart(*history, *start, *start + Capture().size(), Width(), hold)) {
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
  ColumnValues(analyser_.ColumnLevels(), Shown(), DecibelMode, TrackBar1->value());
}

bool TMainForm::RunBlockFunctions() {
  // Measured before the spectrum phase writes over the samples.
  if (Measuring == 1) Measure();
  if (AnalyserShows()) {
    unseenForPeaks_.Forget();
    AnalyseBlock();
    // The analyser's columns are what is shown: they are held as they are.
    if (PeakHold == 1) {
      KeepPeakBasis();
      HoldPeaks(HeldPeaks, Shown());
    }
    return true;
  }
  // A run of blocks the analyser did not see breaks its averaging.
  analyser_.Restart();
  if (PeakHold != 1 || SpectrumMode != 1) unseenForPeaks_.Forget();
  if (PeakHold != 1) return false;
  if (SpectrumMode != 1) {
    // The mode changed: the held peaks go (clear keeps the memory).
    HeldPeaks.clear();
    return false;
  }
  return HoldSpectrumPeaks(TrackBar1->value(), unseenForPeaks_);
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
