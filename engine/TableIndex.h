#pragma once
// Conversions from real numbers to integers in the engine truncate toward zero. Positions that
// come from parameter values are also held inside their table: a host may send any float,
// NaN included, and no value may read outside a table.

#include <cmath>
#include <cstdint>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace gorak {

// Internal linkage: the kernels compiled for AVX2 take frac through the scalar lane type, and no
// function of theirs may share a symbol with the baseline files' (see engine/lanes/ScalarLane.h).
namespace {

/// trunc(position), held within 0 .. size - 1; NaN gives 0.
inline int32_t tableIndex(float position, int32_t size)
{
    if (!(position > 0.0f))
        return 0;
    if (position >= static_cast<float>(size - 1))
        return size - 1;
    return static_cast<int32_t>(position);
}

/// x - trunc(x), without the undefined behaviour a plain conversion has for huge values or NaN.
inline float frac(float x)
{
#if defined(__SSE__) || defined(_M_X64)
    return x - static_cast<float>(_mm_cvtt_ss2si(_mm_set_ss(x)));
#else
    return x - std::trunc(x);
#endif
}

}  // namespace

}  // namespace gorak
