// A main window on the scripted wave input service.
#pragma once

#include "app/InstrumentState.h"
#include "capture/SpectrumWorkMemory.h"
#include "platform/wavein/GlobalMemory.h"
#include "platform/wavein/GlobalMemoryFaults.h"
#include "platform/widgets/Application.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowTest.h"

class CaptureFixture : public WindowTest {
 protected:
  WaveInService* Service() override { return &sound; }

  ScriptedWaveIn sound;
};
