/*
 * Defines the halving numerators; at 120 beats per minute, 60 gives 0.5 seconds.
 */
#include "engine/TempoDivisionTable.h"

namespace gorak {

const float TempoDivisionTable[kTempoDivisionCount] = {120.0f, 60.0f, 30.0f, 15.0f, 7.5f, 3.75f, 1.875f};

}  // namespace gorak
