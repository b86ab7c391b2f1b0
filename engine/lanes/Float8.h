#pragma once
// Float8: eight floats in an AVX2 register (and Double4, four doubles), the lane type of the AVX2
// kernels. Only files compiled for AVX2 may use it (engine/CMakeLists.txt lists them); it offers
// what ScalarLane.h lists, with internal linkage.

#include "engine/lanes/Float4.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace gorak {
namespace {

struct Mask8 {
    __m256 bits;
};

struct Float8 {
    static constexpr int32_t kCount = 8;

    Float8() = default;
    Float8(float x) : v(_mm256_set1_ps(x)) {}
    explicit Float8(__m256 lanes) : v(lanes) {}
    /// Lanes 0 to 3 from low, 4 to 7 from high.
    Float8(Float4 low, Float4 high) : v(_mm256_set_m128(high.v, low.v)) {}

    static Float8 load(const float* p) { return Float8(_mm256_loadu_ps(p)); }
    /// x in lanes 0 to 3 and again in lanes 4 to 7.
    static Float8 repeat(Float4 x) { return Float8(x, x); }
    void store(float* p) const { _mm256_storeu_ps(p, v); }
    Float4 low() const { return Float4(_mm256_castps256_ps128(v)); }
    Float4 high() const { return Float4(_mm256_extractf128_ps(v, 1)); }

    __m256 v;
};

inline Float8 operator+(Float8 a, Float8 b) { return Float8(_mm256_add_ps(a.v, b.v)); }
inline Float8 operator-(Float8 a, Float8 b) { return Float8(_mm256_sub_ps(a.v, b.v)); }
inline Float8 operator*(Float8 a, Float8 b) { return Float8(_mm256_mul_ps(a.v, b.v)); }
inline Float8& operator+=(Float8& a, Float8 b) { return a = a + b; }
inline Mask8 operator<(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline Mask8 operator<=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
inline Mask8 operator>(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline Mask8 operator>=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }

inline Float8 select(Mask8 mask, Float8 ifSet, Float8 otherwise)
{
    return Float8(_mm256_blendv_ps(otherwise.v, ifSet.v, mask.bits));
}

inline Float8 minOf(Float8 a, Float8 b) { return Float8(_mm256_min_ps(b.v, a.v)); }
inline Float8 maxOf(Float8 a, Float8 b) { return Float8(_mm256_max_ps(b.v, a.v)); }
inline Float8 clampTo(Float8 v, Float8 lo, Float8 hi) { return minOf(maxOf(v, lo), hi); }

inline Float8 fraction(Float8 x)
{
    return Float8(_mm256_sub_ps(x.v, _mm256_cvtepi32_ps(_mm256_cvttps_epi32(x.v))));
}

inline Float8 absolute(Float8 x)
{
    return Float8(_mm256_and_ps(x.v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))));
}

/// The 4 x 4 transpose within each half: lane j of rows[i] goes to lane i of rows[j], in the low
/// four lanes and in the high four.
inline void transposeHalves(Float8 rows[4])
{
    const __m256 t0 = _mm256_unpacklo_ps(rows[0].v, rows[1].v);
    const __m256 t1 = _mm256_unpacklo_ps(rows[2].v, rows[3].v);
    const __m256 t2 = _mm256_unpackhi_ps(rows[0].v, rows[1].v);
    const __m256 t3 = _mm256_unpackhi_ps(rows[2].v, rows[3].v);
    rows[0] = Float8(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0)));
    rows[1] = Float8(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2)));
    rows[2] = Float8(_mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0)));
    rows[3] = Float8(_mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2)));
}

/// Two 4 x 4 transposes side by side: lane i of columns[j] is lane j of rows[i], and lane 4 + i
/// of columns[j] is lane j of rows[4 + i].
inline void transposeFours(const Float4 rows[8], Float8 columns[4])
{
    for (int32_t r = 0; r < 4; ++r)
        columns[r] = Float8(rows[r], rows[r + 4]);
    transposeHalves(columns);
}

/// transposeFours undone in place: rowOfFours(columns, r) is then rows[r] again.
inline void untransposeFours(Float8 columns[4])
{
    transposeHalves(columns);
}

inline Float4 rowOfFours(const Float8 columns[4], int32_t r)
{
    return r < 4 ? columns[r].low() : columns[r - 4].high();
}

struct Double4 {
    Double4() = default;
    Double4(double x) : v(_mm256_set1_pd(x)) {}
    explicit Double4(__m256d lanes) : v(lanes) {}

    __m256d v;
};

inline Double4 operator+(Double4 a, Double4 b) { return Double4(_mm256_add_pd(a.v, b.v)); }
inline Double4 operator-(Double4 a, Double4 b) { return Double4(_mm256_sub_pd(a.v, b.v)); }
inline Double4 operator*(Double4 a, Double4 b) { return Double4(_mm256_mul_pd(a.v, b.v)); }

inline Double4 floorOfSmall(Double4 t)
{
    const __m256d truncated = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(t.v));
    return Double4(
        _mm256_sub_pd(truncated, _mm256_and_pd(_mm256_cmp_pd(truncated, t.v, _CMP_GT_OQ), _mm256_set1_pd(1.0))));
}

inline Double4 negateWhereOdd(Double4 s, Double4 turns)
{
    const __m256i sign = _mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(turns.v)), 63);
    return Double4(_mm256_xor_pd(s.v, _mm256_castsi256_pd(sign)));
}

template <typename Function>
inline Float8 inDoubles(Float8 x, Function function)
{
    const Double4 low = function(Double4(_mm256_cvtps_pd(_mm256_castps256_ps128(x.v))));
    const Double4 high = function(Double4(_mm256_cvtps_pd(_mm256_extractf128_ps(x.v, 1))));
    return Float8(Float4(_mm256_cvtpd_ps(low.v)), Float4(_mm256_cvtpd_ps(high.v)));
}

}  // namespace
}  // namespace gorak

#endif
