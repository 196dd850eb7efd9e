// The newest block handled, kept for the display's frame, by which time the
// device has its buffer back: the samples to show and the settings they were
// handled under.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Gain.h"

struct PendingBlock {
  std::vector<std::int16_t> values;  // samples, or spectrum values once framed
  bool framed = false;
  std::int32_t spectrumMode = 0;
  std::int32_t linesMode = 1;
  std::int32_t decibelMode = 0;
  Gain gain;
};
