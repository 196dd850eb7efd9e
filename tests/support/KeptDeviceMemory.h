// The program leaves the capture device's memory (the sample and header
// blocks and the spectrum work array) to the end of the process. A test or
// benchmark that opened the device gives it back with this, so the leak
// checker reports only real leaks, and starts the next case from the
// program's initial state.
#pragma once

#include "app/InstrumentState.h"
#include "capture/SpectrumWorkMemory.h"
#include "platform/wavein/GlobalMemory.h"

inline void ReleaseKeptDeviceMemory() {
  ReleaseSpectrumWork(SpectrumWork);
  ReleaseBlock(DataHandle, SampleData);
  ReleaseBlock(HeaderHandle, WaveHeader);
  ResetInstrumentState();
}
