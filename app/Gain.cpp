/*
 * Answers from the stored position, which must lie within GainTable, as indexing is unchecked.
 */
#include "app/Gain.h"

#include <cstddef>

#include "app/InstrumentState.h"
#include "display/Decibels.h"

std::uint32_t Gain::Divisor() const { return GainTable[static_cast<std::size_t>(position_)]; }

double Gain::DecibelDepth() const { return ::DecibelDepth(position_); }
