// Records, handles and result codes of the wave input service. The layouts
// are ours; the names are the ones the capture code is written against.
#pragma once

#include <cstdint>

using MMRESULT = std::uint32_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using WORD = std::uint16_t;

// A device handle is a number that is never reused within one process, so a
// stale handle can never name a newer device. 0 names no device.
using HWAVEIN = std::uint32_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr DWORD CALLBACK_WINDOW = 0x00010000;

// Header flags kept by the service in dwFlags.
inline constexpr DWORD WHDR_DONE = 0x01;
inline constexpr DWORD WHDR_PREPARED = 0x02;
inline constexpr DWORD WHDR_INQUEUE = 0x10;

// The block-complete notification posted to the window given at open:
// WParam carries the device handle, LParam the header's address.
inline constexpr std::uint32_t MM_WIM_DATA = 0x3C0;
// Our own notification, posted once to the same window when the device's
// stream has failed for good (the sound server went away, or its source did
// with no other to take the stream): no buffer will be filled again. WParam
// carries the device handle. It lies in the range applications keep for
// their own messages, clear of the service's notifications.
inline constexpr std::uint32_t WIM_LOST = 0x8001;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

// 32 bytes with the fields in their usual order. The address takes 8 bytes
// on a 64-bit build, so the two service-reserved fields at the end are 16
// bits wide to keep the record at 32 bytes.
struct WAVEHDR {
  char* lpData;           // the samples
  DWORD dwBufferLength;   // bytes
  DWORD dwBytesRecorded;  // bytes, set when the service returns the buffer
  DWORD dwUser;
  DWORD dwFlags;  // WHDR_*
  DWORD dwLoops;
  WORD lpNext;    // reserved for the service
  WORD reserved;  // reserved for the service
};

static_assert(sizeof(WAVEHDR) == 32);
