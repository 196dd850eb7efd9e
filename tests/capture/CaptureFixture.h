// A main window on the scripted wave input service, with message boxes
// recorded instead of shown. Whatever the device kept at the end of a test
// is released, so leak checks see only real leaks.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "capture/SpectrumWorkMemory.h"
#include "platform/Application.h"
#include "platform/GlobalMemory.h"
#include "platform/GlobalMemoryFaults.h"
#include "tests/support/KeptDeviceMemory.h"
#include "tests/support/ScriptedWaveIn.h"

struct ShownBox {
  std::string text;
  std::string caption;
  std::uint32_t flags;
};

class CaptureFixture : public testing::Test {
 protected:
  void SetUp() override {
    ResetInstrumentState();
    globalmemory::ResetFaults();
    liveBefore_ = globalmemory::LiveBlocks();
    application_.Initialize();
    application_.Title = QStringLiteral("Ombrel");
    application_.SetMessageBoxHook(
        [this](const QString& text, const QString& caption, std::uint32_t flags) {
          boxes.push_back({text.toStdString(), caption.toStdString(), flags});
          if (duringBox) duringBox();
          return IDOK;
        });
    Application = &application_;
    application_.CreateForm(MainForm);
  }

  void TearDown() override {
    QCoreApplication::removePostedEvents(MainForm);
    delete MainForm;
    MainForm = nullptr;
    Application = nullptr;
    SetSpectrumWorkFailureHook(nullptr);
    ReleaseKeptDeviceMemory();
    EXPECT_EQ(globalmemory::LiveBlocks(), liveBefore_) << "a block leaked";
    EXPECT_EQ(globalmemory::RejectedReleases(), 0u) << "a block was released twice";
    globalmemory::ResetFaults();
  }

  // Delivers every message posted to the window so far.
  void HandleMessages() { QCoreApplication::sendPostedEvents(MainForm); }

  std::vector<ShownBox> boxes;
  std::function<void()> duringBox;  // runs inside a box, as its own event loop would
  ScriptedWaveIn sound;

 private:
  TApplication application_;
  std::size_t liveBefore_ = 0;
};
