#pragma once
// Float4: four floats in an SSE2 register (and Double2, two doubles), the lane type of the SSE2
// kernels and of the reverb's groups of four samples at every vector level. It offers what
// ScalarLane.h lists, each operation one or two instructions that give every lane the scalar
// operation's result. Internal linkage, as all lane types (see ScalarLane.h).

#include "engine/lanes/ScalarLane.h"

#if defined(__SSE2__)

#include <emmintrin.h>

namespace gorak {
namespace {

struct Mask4 {
    __m128 bits;  // every bit of a lane set where the comparison holds
};

struct Float4 {
    static constexpr int32_t kCount = 4;

    Float4() = default;
    Float4(float x) : v(_mm_set1_ps(x)) {}  // every lane
    explicit Float4(__m128 lanes) : v(lanes) {}

    static Float4 load(const float* p) { return Float4(_mm_loadu_ps(p)); }
    /// x in every four lanes: itself.
    static Float4 repeat(Float4 x) { return x; }
    void store(float* p) const { _mm_storeu_ps(p, v); }

    __m128 v;
};

inline Float4 operator+(Float4 a, Float4 b) { return Float4(_mm_add_ps(a.v, b.v)); }
inline Float4 operator-(Float4 a, Float4 b) { return Float4(_mm_sub_ps(a.v, b.v)); }
inline Float4 operator*(Float4 a, Float4 b) { return Float4(_mm_mul_ps(a.v, b.v)); }
inline Float4& operator+=(Float4& a, Float4 b) { return a = a + b; }
inline Mask4 operator<(Float4 a, Float4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline Mask4 operator<=(Float4 a, Float4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline Mask4 operator>(Float4 a, Float4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline Mask4 operator>=(Float4 a, Float4 b) { return {_mm_cmpge_ps(a.v, b.v)}; }

inline Float4 select(Mask4 mask, Float4 ifSet, Float4 otherwise)
{
    return Float4(_mm_or_ps(_mm_and_ps(mask.bits, ifSet.v), _mm_andnot_ps(mask.bits, otherwise.v)));
}

// minps(x, y) is x < y ? x : y and maxps(x, y) is x > y ? x : y: with the operands swapped they
// choose as std::min and std::max, NaN and signed zeros included.
inline Float4 minOf(Float4 a, Float4 b) { return Float4(_mm_min_ps(b.v, a.v)); }
inline Float4 maxOf(Float4 a, Float4 b) { return Float4(_mm_max_ps(b.v, a.v)); }
inline Float4 clampTo(Float4 v, Float4 lo, Float4 hi) { return minOf(maxOf(v, lo), hi); }

inline Float4 fraction(Float4 x)
{
    return Float4(_mm_sub_ps(x.v, _mm_cvtepi32_ps(_mm_cvttps_epi32(x.v))));
}

inline Float4 absolute(Float4 x)
{
    return Float4(_mm_and_ps(x.v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))));
}

/// Lane 3 first: the order of a memory walked downward.
inline Float4 reversed(Float4 x)
{
    return Float4(_mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(0, 1, 2, 3)));
}

/// Lane kLane in every lane.
template <int32_t kLane>
inline Float4 broadcastLane(Float4 x)
{
    return Float4(_mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(kLane, kLane, kLane, kLane)));
}

/// The 4 x 4 transpose: lane i of columns[j] is lane j of rows[i].
inline void transposeFours(const Float4 rows[4], Float4 columns[4])
{
    __m128 r0 = rows[0].v, r1 = rows[1].v, r2 = rows[2].v, r3 = rows[3].v;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    columns[0] = Float4(r0);
    columns[1] = Float4(r1);
    columns[2] = Float4(r2);
    columns[3] = Float4(r3);
}

/// transposeFours undone in place: rowOfFours(columns, r) is then rows[r] again.
inline void untransposeFours(Float4 columns[4])
{
    _MM_TRANSPOSE4_PS(columns[0].v, columns[1].v, columns[2].v, columns[3].v);
}

inline Float4 rowOfFours(const Float4 columns[4], int32_t r)
{
    return columns[r];
}

struct Double2 {
    Double2() = default;
    Double2(double x) : v(_mm_set1_pd(x)) {}
    explicit Double2(__m128d lanes) : v(lanes) {}

    __m128d v;
};

inline Double2 operator+(Double2 a, Double2 b) { return Double2(_mm_add_pd(a.v, b.v)); }
inline Double2 operator-(Double2 a, Double2 b) { return Double2(_mm_sub_pd(a.v, b.v)); }
inline Double2 operator*(Double2 a, Double2 b) { return Double2(_mm_mul_pd(a.v, b.v)); }

inline Double2 floorOfSmall(Double2 t)
{
    const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(t.v));
    return Double2(_mm_sub_pd(truncated, _mm_and_pd(_mm_cmpgt_pd(truncated, t.v), _mm_set1_pd(1.0))));
}

/// Bit 0 of each lane's whole number into its sign bit.
inline Double2 negateWhereOdd(Double2 s, Double2 turns)
{
    const __m128i parity = _mm_cvttpd_epi32(turns.v);
    const __m128i sign = _mm_slli_epi64(_mm_unpacklo_epi32(parity, parity), 63);
    return Double2(_mm_xor_pd(s.v, _mm_castsi128_pd(sign)));
}

template <typename Function>
inline Float4 inDoubles(Float4 x, Function function)
{
    const Double2 low = function(Double2(_mm_cvtps_pd(x.v)));
    const Double2 high = function(Double2(_mm_cvtps_pd(_mm_movehl_ps(x.v, x.v))));
    return Float4(_mm_movelh_ps(_mm_cvtpd_ps(low.v), _mm_cvtpd_ps(high.v)));
}

}  // namespace
}  // namespace gorak

#endif
