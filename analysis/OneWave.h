// Whether a wave fitted to a block is all the block holds, besides noise: the
// frequency of a block holding two tones or a chord is that of none of them.
// Within one block the fit takes two tones for one periodic wave where they
// lie near harmonics of one frequency, or takes the stronger and leaves the
// other; each check catches one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/HarmonicFit.h"
#include "analysis/fft/Complex.h"

// Whether the wave fitted with its harmonics (`wave`, of a block of n
// samples whose strongest sinusoid is `sine`) is the block's own: the
// wave's own strongest sinusoid lies where the block's does. A tone near a
// harmonic of another (440 and 900 Hz) makes with it a wave whose
// fundamental lies between (445 Hz, harmonic 890 Hz) and fits the block
// nearly as well as the two tones. work: as FitStrongestSine takes it,
// overwritten. Pure: allocates nothing.
bool IsTheBlocksWave(std::size_t n, const WaveFit& wave, const WaveFit& sine,
                     std::span<Complex> work);

// Whether the block holds, besides `wave` (fitted to it), another tone
// within 20 dB of the wave's fundamental: the wave leaves it. Harmonics of
// the wave that fold back from above the Nyquist frequency, as those of a
// square wave made by a program do, are no other tone. work: as
// FitStrongestSine takes it, overwritten. Pure: allocates nothing.
bool HoldsAnotherTone(std::span<const std::int16_t> block, const WaveFit& wave,
                      std::span<Complex> work);
