#pragma once
// The scalar lane: one float (with one double and one bool beside it), the lane type of the
// per-sample loops that define the sound. The steps of the voice and of the effects are written
// once over a lane type F, this one, Float4 (SSE2) or Float8 (AVX2); for F = float they read as
// plain scalar code, and every lane of a vector computes what they compute, bit for bit.
//
// What a lane type offers (docs/vector-code.md has the whole page):
//   + - * on F, with a float taking every lane; comparisons < <= > >= give a mask (bool here),
//   and select(mask, a, b) takes a where the mask is set;
//   minOf(a, b) and maxOf(a, b) choose their operand as std::min and std::max do (b < a ? b : a,
//   a < b ? b : a), and clampTo(v, lo, hi) is minOf(maxOf(v, lo), hi), as std::clamp;
//   fraction(x) is x - trunc(x) through the 32-bit truncating conversion; absolute(x);
//   inDoubles(x, f) applies f to the lanes widened to double and narrows its result to float;
//   on the double lanes: + - *, floorOfSmall(t) and negateWhereOdd(s, turns).
//
// Everything in the lane headers, and in the steps written over them, has internal linkage: a
// file compiled for AVX2 and one compiled for the baseline processor each have their own copy,
// and neither can be handed the other's (an ordinary inline function compiled into both would
// leave two copies of one symbol, of which the linker keeps either).

#include "engine/TableIndex.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gorak {
namespace {

inline float select(bool mask, float ifSet, float otherwise)
{
    return mask ? ifSet : otherwise;
}

inline double select(bool mask, double ifSet, double otherwise)
{
    return mask ? ifSet : otherwise;
}

inline float minOf(float a, float b)
{
    return b < a ? b : a;
}

inline float maxOf(float a, float b)
{
    return a < b ? b : a;
}

inline float clampTo(float v, float lo, float hi)
{
    return minOf(maxOf(v, lo), hi);
}

inline float fraction(float x)
{
    return frac(x);
}

inline float absolute(float x)
{
    return std::fabs(x);
}

template <typename Function>
inline float inDoubles(float x, Function function)
{
    return static_cast<float>(function(static_cast<double>(x)));
}

/// trunc(x) as a 32-bit integer, and INT32_MIN where it does not fit, as the vector conversions
/// give it.
inline int32_t truncateToInt32(double x)
{
#if defined(__SSE2__)
    return _mm_cvttsd_si32(_mm_set_sd(x));
#else
    return std::fabs(x) < 2147483648.0 ? static_cast<int32_t>(x) : INT32_MIN;
#endif
}

/// floor(t) for |t| below 2^31, by truncation and a correction: exact, neither a library call nor
/// subject to the rounding mode.
inline double floorOfSmall(double t)
{
    const double truncated = static_cast<double>(truncateToInt32(t));
    return truncated > t ? truncated - 1.0 : truncated;
}

/// -s where the whole number turns is odd, s where it is even.
inline double negateWhereOdd(double s, double turns)
{
    return (truncateToInt32(turns) & 1) != 0 ? -s : s;
}

}  // namespace
}  // namespace gorak
