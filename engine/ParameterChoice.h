#pragma once
// The engine's quantisers: a value becomes one of a parameter's choices as the parameter table
// says. Both sections' rows read alike, so a section-12 row stands for its section-34 twin.

#include "engine/EngineTuning.h"
#include "engine/ParameterTable.h"
#include "engine/TableIndex.h"

namespace gorak {

/// trunc(value x (N - 0.01)) for a parameter of N choices, held within 0 .. N - 1.
inline int32_t parameterChoice(int32_t index, float value)
{
    const ParameterInfo& row = ParameterTable[static_cast<size_t>(index)];
    return tableIndex(value * row.choiceScale, row.positions);
}

/// A two-way switch: trunc(value + 0.5), 0 below 0.5 and 1 from 0.5.
inline int32_t switchPosition(float value)
{
    return tableIndex(value + 0.5f, 2);
}

// The scales the text of each choice names, and the tables the choices index.
static_assert(ParameterTable[OCT1].choiceScale == 4.99f && ParameterTable[OCT1].positions == kOctaveCount);
static_assert(ParameterTable[PWM1_MODE].choiceScale == 2.99f && ParameterTable[CUTOFF12_VEL].choiceScale == 2.99f);
static_assert(ParameterTable[PORT_SPD].choiceScale == 6.99f && ParameterTable[PORT_SPD].positions == kTempoDivisionCount);
static_assert(ParameterTable[FX1_TIME].choiceScale == 6.99f && ParameterTable[FX1_TIME].positions == kTempoDivisionCount);

}  // namespace gorak
