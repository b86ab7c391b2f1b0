#pragma once

#include "engine/ParameterChoice.h"

namespace gorak {

/// The factor a three-way velocity switch (CUTOFFxx_VEL, ACCENTxx_VEL, DRIVExx_VEL) chooses:
/// 1 (off), 1 - v (inverted) or v (direct).
inline float velocityFactor(float modeValue, float velocity)
{
    switch (parameterChoice(CUTOFF12_VEL, modeValue)) {
    case 1:
        return 1.0f - velocity;
    case 2:
        return velocity;
    default:
        return 1.0f;
    }
}

}  // namespace gorak
