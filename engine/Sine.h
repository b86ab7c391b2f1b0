#pragma once
// The sine of the drive stage's per-sample shaper, computed here rather than by the C runtime:
// the same numbers on every platform, and cheap (the Windows runtime's sinf goes through the
// x87 fsin and costs ten times as much as this).

#include "engine/SineSeries.h"

#include <cmath>
#include <cstdint>

namespace gorak {

/// sin(x) to within a unit in the last place of single precision: the nearest multiple of pi is
/// taken off (its parity gives the sign) and the rest, within [-pi/2, pi/2], goes through the
/// Taylor series up to x^13 in double precision, whose error there is below 1e-9.
inline float sine(float x)
{
    // From 2^23 x pi on (reached only by a filter gone unstable) the reduction below would lose
    // its precision: such arguments give 0. Infinities and NaN give NaN.
    using namespace sine_series;
    if (!(std::fabs(x) < kLargest))
        return x * 0.0f;
    const double y = static_cast<double>(x);
    // The nearest whole number of half-turns, by conversion (exact here, and unlike floor or
    // nearbyint neither a library call nor subject to the rounding mode). 1 / pi is divided
    // here, at run time and so under the block's truncation: one unit in the last place below
    // the constant a compiler would fold; the vector kernels divide it at run time too.
    const double t = y * (1.0 / kDoublePi) + 0.5;
    int64_t turns = static_cast<int64_t>(t);
    if (static_cast<double>(turns) > t)
        --turns;
    const double r = y - static_cast<double>(turns) * kDoublePi;
    const double z = r * r;
    // Estrin's scheme: short dependency chains.
    const double z2 = z * z;
    const double low = (c3 + z * c5) + z2 * (c7 + z * c9);
    const double high = c11 + z * c13;
    const double s = r + r * z * (low + z2 * z2 * high);
    return static_cast<float>((turns & 1) != 0 ? -s : s);
}

}  // namespace gorak
