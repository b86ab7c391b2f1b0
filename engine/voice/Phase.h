#pragma once
// An oscillator's half-step: phase = frac(phase + step). The phases are a recurrence from sample
// to sample, so they run serially (one oscillator after another, or, over a vector lane type,
// several oscillators side by side); the shapes of the stepped phases then run in lanes.

#include "engine/lanes/ScalarLane.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace gorak {
namespace {

/// frac(s) for a phase plus its step: mostly in [0, 2), where the fraction is s or s - 1 (exact,
/// as trunc(s) is 0 or 1); anything else takes frac itself. The ranges are told apart by the
/// bits: a float in [0, 1) has a pattern below that of 1, one in [1, 2) below that of 2
/// (negative numbers, -0 included, and NaN lie above both), so the usual case costs one
/// well-predicted comparison.
inline float wrapPhase(float s)
{
    constexpr uint32_t kOneBits = 0x3F800000u;
    constexpr uint32_t kTwoBits = 0x40000000u;
    const uint32_t bits = std::bit_cast<uint32_t>(s);
    if (bits < kOneBits)
        return s;
    if (bits < kTwoBits)
        return s - 1.0f;
    return frac(s);
}

/// frac(s) in every lane of a vector.
template <typename F>
inline F wrapPhase(F s)
{
    return fraction(s);
}

/// wrapPhase for a sum that is +0 or more (a phase in [0, 1) plus a step of +0 or more, or
/// +infinity or NaN): there the two comparisons of floats tell the same ranges apart as
/// wrapPhase's comparisons of bits, which also sort out negative sums and -0 (never met here).
inline float wrapForwardPhase(float s)
{
    if (s < 1.0f)
        return s;
    if (s < 2.0f)
        return s - 1.0f;
    return frac(s);
}

/// +0 or more: a phase or a step for which wrapForwardPhase gives wrapPhase's numbers.
inline bool movesForward(float x)
{
    return x >= 0.0f && !std::signbit(x);
}

/// One half-step. kForward: the phase and the step are known to be +0 or more.
template <bool kForward = false, typename F>
inline F advancePhase(F phase, F step)
{
    if constexpr (kForward)
        return wrapForwardPhase(phase + step);
    else
        return wrapPhase(phase + step);
}

}  // namespace
}  // namespace gorak
