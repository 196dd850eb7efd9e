// The instrument's whole working state: the front-panel settings, the screen
// geometry and the capture device's handles and buffers. Program-wide, read
// and written only on the window's thread; every subsystem reaches them by
// these names.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/Complex.h"
#include "platform/GlobalMemory.h"
#include "platform/WaveInTypes.h"
#include "platform/WindowHandle.h"

// Full-scale value of each gain step, in 16-bit sample units: the value that
// reaches the top row. Indexed by TrackBar1's position (0 = least gain).
extern const std::array<std::uint32_t, 21> GainTable;
// Samples per second of each time-base step, indexed by TrackBar2's position.
extern const std::array<std::uint32_t, 7> RateTable;

// Front-panel settings and flags.
extern const std::int32_t GainSteps;     // highest gain position
extern std::uint32_t GainDivisor;        // full-scale value of the gain in force
extern std::int32_t RequestedTimeBase;   // time-base step last chosen
extern std::int32_t AppliedTimeBase;     // step recorded at the last restart
extern const std::uint32_t ScreenColor;  // 0x00BBGGRR
extern const std::uint32_t TraceColor;   // 0x00BBGGRR
extern std::int32_t Running;             // 1 while capture runs
extern std::int32_t LinesMode;           // 1 lines, 0 dots
extern std::int32_t SpectrumMode;        // 0 oscilloscope, 1 spectrum

// Screen geometry, set at window creation (pixels).
extern std::int16_t ScreenWidth;  // also samples per block
extern std::int16_t ScreenHeight;

// Capture device.
extern HWND NotifyWindow;         // receives the device's notifications
extern HWAVEIN WaveIn;            // the open device, or 0
extern std::uint32_t SampleRate;  // samples per second of the last open
extern std::int8_t Channels;
extern std::int8_t BitsPerSample;
extern std::int32_t BlockBytes;     // bytes per block
extern HGLOBAL DataHandle;          // the sample block, or null
extern std::int16_t* SampleData;    // its locked address, or null
extern HGLOBAL HeaderHandle;        // the header block, or null
extern WAVEHDR* WaveHeader;         // its locked address, or null
extern MMRESULT QueueResult;        // result of the latest queueing; 0 = queued
extern std::int16_t* BlockSamples;  // the block being shown
extern Complex* SpectrumWork;       // 4 * ScreenWidth + 1 elements, or null

// Puts every variable back to its value at program start, as the static
// initialisation left it. For tests that run several scenarios in one process.
void ResetInstrumentState();
