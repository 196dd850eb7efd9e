// The instrument's whole working state: the front-panel settings, the screen
// geometry and the capture device's handles and buffers. Program-wide, read
// and written only on the window's thread; every subsystem reaches them by
// these names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "analysis/fft/Complex.h"
#include "platform/wavein/GlobalMemory.h"
#include "platform/wavein/WaveInTypes.h"
#include "platform/wavein/WindowHandle.h"

// Full-scale value of each gain step, in 16-bit sample units: the value that
// reaches the top row. Indexed by TrackBar1's position (0 = least gain).
extern const std::array<std::uint32_t, 21> GainTable;
// Samples per second of each time-base step, indexed by TrackBar2's position.
extern const std::array<std::uint32_t, 7> RateTable;

// The variables, once: type, name, value at program start, and what it is.
// Declarations, definitions and the reset are all made from this list, so a
// variable cannot be added to one and forgotten in another. A start value
// may name a variable listed above it.
#define TARVISK_INSTRUMENT_VARIABLES(X)                                                       \
  /* Front-panel settings and flags. */                                                       \
  X(std::uint32_t, GainDivisor, 0)      /* full-scale value of the gain in force */           \
  X(std::int32_t, RequestedTimeBase, 1) /* time-base step last chosen */                      \
  /* Static initialisation takes the requested step as the applied one, so the first block    \
     after the first Start finds them different unless the user chose step 1 first. */        \
  X(std::int32_t, AppliedTimeBase, RequestedTimeBase) /* step recorded at the last restart */ \
  /* The sound source last chosen in the screen's menu, by the server's name for it (empty:   \
     the server's default), and the one recorded at the last restart. */                      \
  X(std::string, RequestedSource, "")                                                         \
  X(std::string, AppliedSource, RequestedSource)                                              \
  X(std::int32_t, Running, 0)      /* 1 while capture runs */                                 \
  X(std::int32_t, LinesMode, 1)    /* 1 lines, 0 dots */                                      \
  X(std::int32_t, SpectrumMode, 0) /* 0 oscilloscope, 1 spectrum */                           \
  /* The instrument's functions, each 0 off or 1 on. The trigger changes the device's         \
     buffer, so like the time base it is requested and then applied by a reopen. */           \
  X(std::int32_t, RequestedTrigger, 0)                                                        \
  X(std::int32_t, AppliedTrigger, RequestedTrigger)                                           \
  X(std::int32_t, DecibelMode, 0) /* spectrum in decibels */                                  \
  X(std::int32_t, PeakHold, 0)                                                                \
  X(std::int32_t, Measuring, 0) /* 1 while the readouts are shown: blocks are measured */     \
  /* Screen geometry in pixels, set at window creation; the width is also the block. */       \
  X(std::int16_t, ScreenWidth, 0)                                                             \
  X(std::int16_t, ScreenHeight, 0)                                                            \
  /* Capture device. */                                                                       \
  X(HWND, NotifyWindow, nullptr)  /* receives the device's notifications */                   \
  X(HWAVEIN, WaveIn, 0)           /* the open device, or 0 */                                 \
  X(std::uint32_t, SampleRate, 0) /* samples per second of the last open */                   \
  X(std::int8_t, Channels, 0)                                                                 \
  X(std::int8_t, BitsPerSample, 0)                                                            \
  X(std::int32_t, BlockBytes, 0)          /* bytes per block */                               \
  X(HGLOBAL, DataHandle, nullptr)         /* the sample block, or null */                     \
  X(std::int16_t*, SampleData, nullptr)   /* its locked address, or null */                   \
  X(HGLOBAL, HeaderHandle, nullptr)       /* the header block, or null */                     \
  X(WAVEHDR*, WaveHeader, nullptr)        /* its locked address, or null */                   \
  X(MMRESULT, QueueResult, 0)             /* result of the latest queueing; 0 = queued */     \
  X(std::int16_t*, BlockSamples, nullptr) /* the block being shown */                         \
  X(Complex*, SpectrumWork, nullptr)      /* 4 * ScreenWidth + 1 elements, or null */

#define TARVISK_DECLARE_VARIABLE(type, name, start) extern type name;
TARVISK_INSTRUMENT_VARIABLES(TARVISK_DECLARE_VARIABLE)
#undef TARVISK_DECLARE_VARIABLE

// Constants of the front panel.
extern const std::int32_t GainSteps;     // highest gain position
extern const std::uint32_t ScreenColor;  // 0x00BBGGRR
extern const std::uint32_t TraceColor;   // 0x00BBGGRR

// Puts every variable back to its value at program start, as the static
// initialisation left it. For tests that run several scenarios in one process.
void ResetInstrumentState();
