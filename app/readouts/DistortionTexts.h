// What the readouts window shows of the distortion meter's readout: a text
// for each of its rows, "—" for every reading that has no value, so a
// silence, a clipped or a too-low tone never shows a number.
#pragma once

#include <QString>
#include <array>

#include "analysis/distortion/DistortionReadout.h"

// In the window's order: the fundamental ("997.00 Hz, −6.02 dBFS"), THD and
// THD+N ("−70.0 dB (0.0316 %)"), SINAD and SNR ("70.0 dB"), H2 to H5
// ("−80.0 dBc").
using DistortionTexts = std::array<QString, 9>;

DistortionTexts TextsOf(const DistortionReadout& readout);

// A readout whose texts are as wide as any the window shows: the rows are
// made that wide, so the window keeps its width as the numbers change.
DistortionReadout WidestReadout();
