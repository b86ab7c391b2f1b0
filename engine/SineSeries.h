#pragma once
// The constants of the drive stage's sine (see Sine.h), shared by the scalar function and the
// vector kernels so that both take exactly the same numbers.

namespace gorak::sine_series {

inline constexpr double kDoublePi = 3.14159265358979323846;
// From 2^23 x pi on the reduction would lose its precision: such arguments give 0.
inline constexpr float kLargest = 26353588.0f;
// The Taylor coefficients of sin up to x^13, folded at compile time.
inline constexpr double c3 = -1.0 / 6.0;
inline constexpr double c5 = -c3 / 20.0;
inline constexpr double c7 = -c5 / 42.0;
inline constexpr double c9 = -c7 / 72.0;
inline constexpr double c11 = -c9 / 110.0;
inline constexpr double c13 = -c11 / 156.0;

}  // namespace gorak::sine_series

namespace gorak {

/// 1 / pi divided at run time, under the rounding mode in force (the block's truncation gives
/// one unit in the last place less than the constant folded at compile time). The scalar sine
/// divides it on every call; the vector passes take it once per rate and rounding mode.
double runtimeInversePi();

}  // namespace gorak
