#pragma once
// The sine of the drive stage's shaper, computed here rather than by the C runtime: the same
// numbers on every platform and at every kernel level, and cheap (the Windows runtime's sinf goes
// through the x87 fsin and costs ten times as much as this). Written once over a lane type (see
// engine/lanes/ScalarLane.h).

#include "engine/lanes/ScalarLane.h"

namespace gorak {

namespace sine_series {

constexpr double kDoublePi = 3.14159265358979323846;
// From 2^23 x pi on the reduction would lose its precision: such arguments give 0.
constexpr float kLargest = 26353588.0f;
// The Taylor coefficients of sin up to x^13, folded at compile time.
constexpr double c3 = -1.0 / 6.0;
constexpr double c5 = -c3 / 20.0;
constexpr double c7 = -c5 / 42.0;
constexpr double c9 = -c7 / 72.0;
constexpr double c11 = -c9 / 110.0;
constexpr double c13 = -c11 / 156.0;

}  // namespace sine_series

/// 1 / pi divided at run time, under the rounding mode in force: the block's truncation gives one
/// unit in the last place less than the constant a compiler folds. The render takes it once per
/// call (the passes once per rate and rounding mode) and hands it to sine().
double runtimeInversePi();

namespace {

/// sin(y) in double lanes, for |y| below 2^23 x pi: the nearest multiple of pi is taken off (its
/// parity gives the sign) and the rest, within [-pi/2, pi/2], goes through the Taylor series up
/// to y^13, whose error there is below 1e-9.
template <typename D>
inline D sineOfReduced(D y, D inversePi)
{
    using namespace sine_series;
    // The nearest whole number of half-turns.
    const D turns = floorOfSmall(y * inversePi + D(0.5));
    const D r = y - turns * D(kDoublePi);
    const D z = r * r;
    // Estrin's scheme: short dependency chains.
    const D z2 = z * z;
    const D low = (D(c3) + z * D(c5)) + z2 * (D(c7) + z * D(c9));
    const D high = D(c11) + z * D(c13);
    const D s = r + r * z * (low + z2 * z2 * high);
    return negateWhereOdd(s, turns);
}

/// sin(x) to within a unit in the last place of single precision, in every lane; inversePi is
/// runtimeInversePi() under the block's rounding. From 2^23 x pi on (reached only by a filter
/// gone unstable) the reduction would lose its precision: such arguments give 0, infinities and
/// NaN give NaN.
template <typename F>
inline F sine(F x, double inversePi)
{
    const F series = inDoubles(x, [inversePi](auto y) { return sineOfReduced(y, decltype(y)(inversePi)); });
    return select(absolute(x) < sine_series::kLargest, series, x * 0.0f);
}

/// sine() of one float under the rounding in force, 1 / pi divided on the spot.
inline float sine(float x)
{
    return sine(x, runtimeInversePi());
}

}  // namespace

}  // namespace gorak
