#pragma once

#include "engine/TableIndex.h"

namespace gorak {

/// The factor a three-way velocity switch chooses: 1 (off), 1 - v (inverted) or v (direct).
inline float velocityFactor(float modeValue, float velocity)
{
    constexpr float kModeScale = 2.99f;
    switch (tableIndex(modeValue * kModeScale, 3)) {
    case 1:
        return 1.0f - velocity;
    case 2:
        return velocity;
    default:
        return 1.0f;
    }
}

}  // namespace gorak
