// The one format the capture device asks for, mono 16-bit PCM, at a rate.
#pragma once

#include "platform/wavein/WaveInTypes.h"

inline WAVEFORMATEX MonoFormat(DWORD rateHz) {
  return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, rateHz, 2 * rateHz, 2, 16, 0};
}
