#pragma once
// The parameters and programs as the host sees them. The parameter table itself (indices, names,
// how each value is read) belongs to the engine.

#include "engine/ParameterTable.h"

#include <cmath>
#include <cstdint>

namespace gorak {

constexpr int32_t kNumPrograms = 64;

/// Any finite value is a parameter value, inside 0..1 or not. NaN and the infinities are not:
/// setParameter ignores them, so a broken automation lane or project file cannot reach the engine,
/// whose filter and effect memories would keep a NaN for good.
inline bool isParameterValue(float value)
{
    return std::isfinite(value);
}

constexpr bool isProgramIndex(int32_t index)
{
    return index >= 0 && index < kNumPrograms;
}

}  // namespace gorak
