#include "app/InstrumentState.h"

const std::array<std::uint32_t, 21> GainTable = {40000, 20000, 10000, 5000, 2500, 1500, 1000,
                                                 500,   400,   300,   200,  100,  90,   80,
                                                 70,    60,    50,    40,   30,   20,   10};
const std::array<std::uint32_t, 7> RateTable = {44100, 32000, 22050, 16000, 11025, 8000, 6000};

const std::int32_t GainSteps = 20;
std::uint32_t GainDivisor = 0;
std::int32_t RequestedTimeBase = 1;
// Static initialisation takes the requested step as the applied one, so the
// first block after the first Start finds them different unless the user
// chose step 1 before starting.
std::int32_t AppliedTimeBase = RequestedTimeBase;
const std::uint32_t ScreenColor = 0x008000;
const std::uint32_t TraceColor = 0xFFFFFF;
std::int32_t Running = 0;
std::int32_t LinesMode = 1;
std::int32_t SpectrumMode = 0;

std::int16_t ScreenWidth = 0;
std::int16_t ScreenHeight = 0;

HWND NotifyWindow = nullptr;
HWAVEIN WaveIn = 0;
std::uint32_t SampleRate = 0;
std::int8_t Channels = 0;
std::int8_t BitsPerSample = 0;
std::int32_t BlockBytes = 0;
HGLOBAL DataHandle = nullptr;
std::int16_t* SampleData = nullptr;
HGLOBAL HeaderHandle = nullptr;
WAVEHDR* WaveHeader = nullptr;
MMRESULT QueueResult = 0;
std::int16_t* BlockSamples = nullptr;
Complex* SpectrumWork = nullptr;

void ResetInstrumentState() {
  GainDivisor = 0;
  RequestedTimeBase = 1;
  AppliedTimeBase = 1;
  Running = 0;
  LinesMode = 1;
  SpectrumMode = 0;
  ScreenWidth = 0;
  ScreenHeight = 0;
  NotifyWindow = nullptr;
  WaveIn = 0;
  SampleRate = 0;
  Channels = 0;
  BitsPerSample = 0;
  BlockBytes = 0;
  DataHandle = nullptr;
  SampleData = nullptr;
  HeaderHandle = nullptr;
  WaveHeader = nullptr;
  QueueResult = 0;
  BlockSamples = nullptr;
  SpectrumWork = nullptr;
}
