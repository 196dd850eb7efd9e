// The main window: the whole front panel of the instrument. It holds its
// controls, their handlers and the operations of the capture cycle; the
// instrument's state is program-wide (InstrumentState.h), and what the
// functions keep beyond it lives in the objects the window owns (the
// analyser, the acquisition, the readouts' meter, the held peaks, the block
// waiting for its frame).
//
// Who does what: TMainForm.cpp builds the window, binds the controls and
// keys to their handlers and routes messages; PanelSettings.cpp,
// PanelCommands.cpp, ScreenExport.cpp, menus/SourceMenu.cpp and
// menus/InstrumentMenu.cpp hold the handlers, help/PanelHelp.cpp the answer
// to F1; capture/ holds the device's open, release and the capture cycle.
// Calls go one way, from the binding to the handlers to the device.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "app/Gain.h"
#include "capture/Acquisition.h"
#include "capture/HeldPeaks.h"
#include "capture/PendingBlock.h"
#include "capture/ReadoutMeter.h"
#include "capture/SpectrumAnalyser.h"
#include "capture/SpectrumFrameMaker.h"
#include "capture/UnseenParts.h"
#include "platform/widgets/Form.h"
#include "ui_TMainForm.h"

class AxisRuler;
class HelpWindow;
class QLabel;
class ReadoutWindow;

// The controls (Image1 ... Label12) are the layout's own members, made by
// the generated layout class from resources/TMainForm.ui.
class TMainForm : public TForm, public Ui::TMainFormLayout {
  Q_OBJECT

 public:
  explicit TMainForm(QObject* owner);
  ~TMainForm() override;

  void Dispatch(TMessage& message) override;
  // The block handler of the capture cycle.
  virtual void MMWimData(TMessage& message);
  // The open device's stream failed: capture stops and the user is told.
  void MMWimLost(TMessage& message);
  // (Re)opens the capture device with one block buffer queued.
  void OpenWaveIn();
  // The phases of the block handler (capture/BlockPhases.cpp): which
  // samples of the capture are shown (true when a single shot has just been
  // taken), the functions that see every block (true when they already
  // turned the shown samples into the spectrum's values), and the drawing
  // of the screen.
  bool ChooseShownSamples();
  bool RunBlockFunctions();
  // Spectrum mode with the analyser's settings off the design's: the
  // analyser takes the block, and the shown samples become the values of
  // its newest columns.
  bool AnalyserShows() const;
  void AnalyseBlock();
  // Keeps the shown samples, out of the device's buffer, for DrawBlock,
  // which draws them when the display's frame is due.
  void KeepForDrawing(bool framed);
  void DrawBlock();
  // The readouts window, brought up and to the front; opened beside the
  // panel if it was not up.
  void ShowReadouts();
  // The spectrum's analyser and its settings.
  const SpectrumAnalyser& Analyser() const { return analyser_; }
  // New settings for the analyser: it starts afresh, held peaks go, and the
  // ruler follows the axis at once.
  void ChooseAnalysis(const SpectrumSettings& settings);
  // What the readouts are made of: the blocks measured while they are up.
  const ReadoutMeter& Meter() const { return meter_; }
  // Peak hold's peaks; clearing them starts the hold afresh at the next block.
  HeldPeaks& Peaks() { return heldPeaks_; }
  const HeldPeaks& Peaks() const { return heldPeaks_; }
  // The newest block handled, as the display's frame draws it.
  const PendingBlock& Pending() const { return pending_; }
  // The gain TrackBar1 sets.
  Gain CurrentGain() const { return Gain(TrackBar1->value()); }

  // The time base and trigger beyond the design's screen, and the samples
  // it shows (ScopeSettings.cpp, SampleSave.cpp).
  const Acquisition& Scope() const { return scope_; }
  // Takes new choices of time and trigger; the ruler follows at once.
  void ChooseScope(const ScopeSettings& settings);
  // Moves the trigger level one row of the screen up (+1) or down (-1).
  void StepTriggerLevel(int rows);
  // "Сохранить отсчёты": the samples shown as a WAV file, or the spectrum
  // shown as CSV, in the current directory.
  void SaveSamples();

  void FormCreate(QObject* Sender);
  void TrackBar1Change(QObject* Sender);
  void SpeedButton1Click(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void TrackBar2Change(QObject* Sender);
  void SpeedButton3Click(QObject* Sender);
  void SpeedButton4Click(QObject* Sender);
  void SpeedButton5Click(QObject* Sender);
  void SpeedButton6Click(QObject* Sender);
  void SpeedButton7Click(QObject* Sender);
  // The screen's menu of sound sources, at `at` within Image1.
  void Image1ContextPopup(QObject* Sender, const QPoint& at);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The readouts the last run left open come back once the panel is up.
  void showEvent(QShowEvent* event) override;
  // Follows what the user last did in the panel, for F1 (PanelHelp.cpp).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BindEvents();
  // The help topic of the control with the focus, in the help window.
  void ShowHelp();
  // Resets, stops and closes the device once, before the window goes.
  void ReleaseDevice();
  // The note "Ожидание" beside the ruler, hidden (ScopeSettings.cpp).
  void MakeWaitingNote();
  // A middle click on the screen sets the trigger level at its row: true
  // when `event` was one.
  bool SetTriggerLevelAt(QEvent* event);
  // Turns screen-wide samples into the values the spectrum draws, in place:
  // spectrum values, or on the decibel scale values placed by their level.
  // False when there is no work array (its allocation failed).
  bool MakeSpectrumFrame(std::span<std::int16_t> values, std::int32_t decibelMode, Gain gain);
  // Holds the spectrum of each screen-wide part of what the device delivered
  // since the last block, so a sound too short to reach the shown part, or
  // come between two blocks, is held too. Without the device's history, the
  // parts of the capture. The shown part comes last and stays the frame
  // drawn; the capture's other parts are turned into spectra in place, like
  // it, since nothing reads them after the measurement. False when there is
  // no work array.
  bool HoldSpectrumPeaks(Gain gain);

  bool deviceReleased_ = false;
  SpectrumAnalyser analyser_;
  ReadoutMeter meter_;
  HeldPeaks heldPeaks_;
  UnseenParts unseenForPeaks_;  // what peak hold has not yet read of the history
  SpectrumFrameMaker frameMaker_;
  PendingBlock pending_;  // the newest block, until the display's frame draws it
  std::unique_ptr<AxisRuler> axisRuler_;
  HelpWindow* help_ = nullptr;         // made at the first request for help
  ReadoutWindow* readouts_ = nullptr;  // made when first shown
  bool shownBefore_ = false;           // the panel has been shown
  // The user put the focus on a track bar (a click on it, one of its keys,
  // or Tab) and has not clicked elsewhere in the panel since; the track bar
  // that has the focus at start does not count.
  bool trackBarChosen_ = false;
  Acquisition scope_;
  QLabel* waiting_ = nullptr;  // "Ожидание" beside the ruler's unit
};

extern TMainForm* MainForm;
