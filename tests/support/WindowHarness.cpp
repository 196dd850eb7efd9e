/*
 * Builds the application object and main form around an optional wave service, then takes them
 * down in a fixed order and measures global memory across that span. The constructor takes the
 * baseline count before the form exists; Impl::End compares against it once the form and the kept
 * device memory are gone. The outer class drops its Impl after the first End, so teardown runs
 * once, whether by call or by destructor.
 */
#include "tests/support/WindowHarness.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "app/TMainForm.h"
#include "capture/SpectrumWorkMemory.h"
#include "platform/wavein/GlobalMemoryFaults.h"
#include "platform/wavein/WaveIn.h"
#include "platform/widgets/Application.h"
#include "tests/support/KeptDeviceMemory.h"

class WindowHarness::Impl {
 public:
  Impl(WaveInService* service, Hooks hooks) : hooks_(std::move(hooks)), service_(service) {
    // The window reads its remembered sound source; never the user's. (Test
    // mains go further and give each process settings of its own.)
    QStandardPaths::setTestModeEnabled(true);
    ResetInstrumentState();
    globalmemory::ResetFaults();
    liveBefore_ = globalmemory::LiveBlocks();
    if (service_) SetWaveInService(service_);
    application_.Initialize();
    application_.Title = QStringLiteral("Ombrel");
    application_.SetMessageBoxHook(
        [this](const QString& text, const QString& caption, std::uint32_t flags) {
          // Runs synchronously inside the box call, so the form waits for the hook and then always
          // sees IDOK.
          if (hooks_.onBox) hooks_.onBox(ShownBox{text, caption, flags});
          return IDOK;
        });
    Application = &application_;
    application_.CreateForm(MainForm);
    MainForm->SetDefaultDispatchObserver([this](const TMessage& message) {
      if (hooks_.onDefaultDispatch) hooks_.onDefaultDispatch(message);
    });
  }

  EndReport End() {
    if (MainForm) {
      MainForm->SpeedButton2Click(MainForm->SpeedButton2);
      QCoreApplication::removePostedEvents(MainForm);
      delete MainForm;
      MainForm = nullptr;
    }
    Application = nullptr;
    // Clears the service rather than restoring an earlier one; a null service_ leaves the current
    // one installed.
    if (service_) SetWaveInService(nullptr);
    SetSpectrumWorkFailureHook(nullptr);
    ReleaseKeptDeviceMemory();
    // Both counts are cast to signed first, so 5 blocks before and 4 now give -1 instead of
    // wrapping.
    const EndReport report{static_cast<std::ptrdiff_t>(globalmemory::LiveBlocks()) -
                               static_cast<std::ptrdiff_t>(liveBefore_),
                           globalmemory::RejectedReleases()};
    globalmemory::ResetFaults();
    return report;
  }

 private:
  Hooks hooks_;
  WaveInService* service_;
  TApplication application_;
  std::size_t liveBefore_ = 0;
};

WindowHarness::WindowHarness(WaveInService* service, Hooks hooks)
    : impl_(std::make_unique<Impl>(service, std::move(hooks))) {}

WindowHarness::~WindowHarness() {
  if (impl_) End();
}

WindowHarness::EndReport WindowHarness::End() {
  // A repeated call gets zeros, not the first report again.
  if (!impl_) return {0, 0};
  const EndReport report = impl_->End();
  impl_.reset();
  return report;
}
