/*
 * Expands the one variable list twice, into definitions and into the assignments that reset them.
 */
#include "app/InstrumentState.h"

const std::array<std::uint32_t, 21> GainTable = {40000, 20000, 10000, 5000, 2500, 1500, 1000,
                                                 500,   400,   300,   200,  100,  90,   80,
                                                 70,    60,    50,    40,   30,   20,   10};
const std::array<std::uint32_t, 7> RateTable = {44100, 32000, 22050, 16000, 11025, 8000, 6000};

// Must stay GainTable's last index.
const std::int32_t GainSteps = 20;
const std::uint32_t ScreenColor = 0x008000;
const std::uint32_t TraceColor = 0xFFFFFF;

// Defined in list order, which is also the order of static initialisation.
#define TARVISK_DEFINE_VARIABLE(type, name, start) type name = start;
TARVISK_INSTRUMENT_VARIABLES(TARVISK_DEFINE_VARIABLE)
#undef TARVISK_DEFINE_VARIABLE

void ResetInstrumentState() {
#define TARVISK_RESET_VARIABLE(type, name, start) name = start;
  // Assignments run in list order, so RequestedTimeBase is 1 again before AppliedTimeBase copies
  // it. Handles and pointers are only overwritten, so nothing they refer to is released here.
  TARVISK_INSTRUMENT_VARIABLES(TARVISK_RESET_VARIABLE)
#undef TARVISK_RESET_VARIABLE
}
