// The voice kernels on AVX2: eight floats or four doubles per vector, for processors that have
// them (KernelLevel). The same lane operations as VoiceKernelsSse2.cpp, wider. This file alone is
// compiled for AVX2; it uses nothing inline from shared headers, so no AVX2 copy of a shared
// function can stand in for the baseline one.

#include "engine/VoiceKernels.h"

#if defined(GORAK_AVX2_KERNELS)

#include "engine/EngineTuning.h"
#include "engine/SineSeries.h"

#include <immintrin.h>

namespace gorak {

namespace {

// Subtracts the truncated value, so a negative x keeps its sign: -0.25 stays -0.25. The conversion
// truncates whatever the rounding mode, and a lane that is NaN or beyond 32 bits converts to -2^31
// without undefined behaviour.
inline __m256 fraction(__m256 x)
{
    return _mm256_sub_ps(x, _mm256_cvtepi32_ps(_mm256_cvttps_epi32(x)));
}

// Computed once per call in plain float arithmetic and broadcast by the shape functions.
// Regrouping an expression here could change its last bit, and with it the match to the SSE2
// lanes.
struct ShapeConstants {
    explicit ShapeConstants(float width)
        : sawC(width - kNarrowestPulseWidth), sawShift(0.165f * sawC), sawBase(0.5f * sawC),
          sawFirstGap(0.666f * sawC), sawSecondGap(0.666f + 0.333f * sawC), pulseShift(0.165f * width),
          pulseEdge(0.5f * (width + 1.0f)), pulseLow(0.5f * width), pulseHigh(0.5f * width + 1.0f)
    {
    }
    // sawC stays first: members are initialised in declaration order and the other saw fields are
    // computed from it.
    float sawC, sawShift, sawBase, sawFirstGap, sawSecondGap;
    float pulseShift, pulseEdge, pulseLow, pulseHigh;
};

// blendv(ifFalse, ifTrue, mask) takes ifTrue where the mask is set.
inline __m256 splitRamp(__m256 x, const ShapeConstants&)
{
    // Rises from 0.5 to 1.5 over the first half, then falls from 0.5 towards -0.5: x = 0.25 gives
    // 1.0 and x = 0.75 gives 0.
    const __m256 twice = _mm256_mul_ps(_mm256_set1_ps(2.0f), x);
    return _mm256_blendv_ps(_mm256_sub_ps(_mm256_set1_ps(1.5f), twice), _mm256_add_ps(twice, _mm256_set1_ps(0.5f)),
                            _mm256_cmp_ps(twice, _mm256_set1_ps(1.0f), _CMP_LE_OQ));
}

inline __m256 gappedSaw(__m256 x, const ShapeConstants& k)
{
    // Two flat gaps interrupt the ramp, one from d = 0 and one from d = 0.666. With sawC = 0.5 the
    // shift is 0.0825 and the first gap ends at 0.333: x = 0.1 gives d = 0.1825 and the bare base
    // 0.25, while x = 0.5 gives d = 0.5825 and 0.8325.
    const __m256 d = fraction(_mm256_add_ps(x, _mm256_set1_ps(k.sawShift)));
    const __m256 gap = _mm256_blendv_ps(_mm256_set1_ps(k.sawSecondGap), _mm256_set1_ps(k.sawFirstGap),
                                        _mm256_cmp_ps(d, _mm256_set1_ps(0.666f), _CMP_LT_OQ));
    const __m256 base = _mm256_set1_ps(k.sawBase);
    return _mm256_blendv_ps(base, _mm256_add_ps(base, d), _mm256_cmp_ps(d, gap, _CMP_GE_OQ));
}

inline __m256 narrowPulse(__m256 x, const ShapeConstants& k)
{
    // With width 0.5 the edge is 0.75: x = 0.1 gives d = 0.6825 and the low level 0.25, x = 0.2
    // gives d = 0.7825 and the high level 1.25. The shift is added before the 0.5, since the other
    // order may round differently.
    const __m256 d =
        fraction(_mm256_add_ps(_mm256_add_ps(x, _mm256_set1_ps(k.pulseShift)), _mm256_set1_ps(0.5f)));
    return _mm256_blendv_ps(_mm256_set1_ps(k.pulseHigh), _mm256_set1_ps(k.pulseLow),
                            _mm256_cmp_ps(d, _mm256_set1_ps(k.pulseEdge), _CMP_LT_OQ));
}

/// One oscillator's blend of its two shapes, the shapes fixed for the loop.
template <__m256 (*Low)(__m256, const ShapeConstants&), __m256 (*High)(__m256, const ShapeConstants&)>
struct Blend {
    explicit Blend(const OscillatorShapeSettings& settings)
        : k(settings.width), lowWeight(_mm256_set1_ps(settings.lowWeight)), highWeight(_mm256_set1_ps(settings.highWeight))
    {
    }

    // (Low(p) - 0.5) x lowWeight + (High(p) - 0.5) x highWeight for each phase.
    __m256 operator()(__m256 p) const
    {
        const __m256 half = _mm256_set1_ps(0.5f);
        return _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(Low(p, k), half), lowWeight),
                          _mm256_mul_ps(_mm256_sub_ps(High(p, k), half), highWeight));
    }

    ShapeConstants k;
    __m256 lowWeight;
    __m256 highWeight;
};

using LowerBlend = Blend<splitRamp, gappedSaw>;  // shape index 0
using UpperBlend = Blend<gappedSaw, narrowPulse>;  // shape index 1

// The shapes are template arguments, so the loop has no shape branch. Loads and stores are
// unaligned, but each pass touches eight floats in full, so a count that is not a multiple of 8
// would run past the arrays.
template <typename BlendA, typename BlendB>
void mixOscillators(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b, const OscillatorPhases& phases,
                    float* mix, int32_t count)
{
    const BlendA blendA(a);
    const BlendB blendB(b);
    const __m256 half = _mm256_set1_ps(0.5f);
    for (int32_t j = 0; j < count; j += 8) {
        const __m256 stepA = _mm256_mul_ps(
            _mm256_add_ps(blendA(_mm256_loadu_ps(phases.firstA + j)), blendA(_mm256_loadu_ps(phases.secondA + j))), half);
        const __m256 stepB = _mm256_mul_ps(
            _mm256_add_ps(blendB(_mm256_loadu_ps(phases.firstB + j)), blendB(_mm256_loadu_ps(phases.secondB + j))), half);
        _mm256_storeu_ps(mix + j, _mm256_add_ps(stepA, stepB));
    }
}

// Lanes: consecutive samples of the two oscillators. The phases are already stepped (serially),
// and a sample's shape values depend on its phases alone.
void oscillatorsAvx2(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b,
                       const OscillatorPhases& phases, float* mix, int32_t count)
{
    // The pair of shapes is chosen once per call; an index other than 0 takes the upper blend.
    if (a.shapeIndex == 0 && b.shapeIndex == 0)
        mixOscillators<LowerBlend, LowerBlend>(a, b, phases, mix, count);
    else if (a.shapeIndex == 0)
        mixOscillators<LowerBlend, UpperBlend>(a, b, phases, mix, count);
    else if (b.shapeIndex == 0)
        mixOscillators<UpperBlend, LowerBlend>(a, b, phases, mix, count);
    else
        mixOscillators<UpperBlend, UpperBlend>(a, b, phases, mix, count);
}

// Removes whole half-turns from y, evaluates an odd polynomial on the remainder r, which lies
// within about a quarter turn of 0, and restores the sign. For y = 3, t is about 1.455, so turns =
// 1 and r is about -0.1416; its sine, -0.1411, is flipped to 0.1411.
inline __m256d sineQuad(__m256d y, __m256d inversePi)
{
    using namespace sine_series;
    const __m256d t = _mm256_add_pd(_mm256_mul_pd(y, inversePi), _mm256_set1_pd(0.5));
    __m256d turns = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(t));
    // Truncation lands above a negative t that is not whole, so 1 is taken off there: t = -0.3
    // truncates to 0 and becomes -1.
    turns = _mm256_sub_pd(turns, _mm256_and_pd(_mm256_cmp_pd(turns, t, _CMP_GT_OQ), _mm256_set1_pd(1.0)));
    const __m256d r = _mm256_sub_pd(y, _mm256_mul_pd(turns, _mm256_set1_pd(kDoublePi)));
    const __m256d z = _mm256_mul_pd(r, r);
    const __m256d z2 = _mm256_mul_pd(z, z);
    // The grouping into low and high parts is that of the SSE2 version; another grouping, or fused
    // multiply-adds, would round differently and break the bit-for-bit match.
    const __m256d low =
        _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(c3), _mm256_mul_pd(z, _mm256_set1_pd(c5))),
                      _mm256_mul_pd(z2, _mm256_add_pd(_mm256_set1_pd(c7), _mm256_mul_pd(z, _mm256_set1_pd(c9)))));
    const __m256d high = _mm256_add_pd(_mm256_set1_pd(c11), _mm256_mul_pd(z, _mm256_set1_pd(c13)));
    const __m256d s = _mm256_add_pd(
        r, _mm256_mul_pd(_mm256_mul_pd(r, z), _mm256_add_pd(low, _mm256_mul_pd(_mm256_mul_pd(z2, z2), high))));
    // The shift moves bit 0 to the sign bit and drops the rest. Negative counts work too, as -1 is
    // odd in two's complement.
    const __m256i sign = _mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(turns)), 63);
    return _mm256_xor_pd(s, _mm256_castsi256_pd(sign));
}

// Lanes: consecutive samples of the drive stage at one drive (see VoiceKernelsSse2.cpp).
void driveAvx2(float* signal, int32_t count, float drive, float limit, double inversePiValue)
{
    using namespace sine_series;
    const __m256d inversePi = _mm256_set1_pd(inversePiValue);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 upper = _mm256_set1_ps(limit);
    const __m256 lower = _mm256_set1_ps(-limit);
    for (int32_t j = 0; j < count; j += 8) {
        const __m256 v = _mm256_loadu_ps(signal + j);
        const __m256 x = _mm256_mul_ps(_mm256_set1_ps(kPi), v);
        // Four floats widen to four doubles, so each half of x goes through sineQuad separately;
        // the halves rejoin below in sample order.
        const __m128 low = _mm256_cvtpd_ps(sineQuad(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), inversePi));
        const __m128 high = _mm256_cvtpd_ps(sineQuad(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), inversePi));
        // Lanes at or above kLargest, and NaN lanes, fail this ordered compare and take x times 0
        // instead of the series: a zero for finite x, NaN for infinity or NaN.
        const __m256 inRange = _mm256_cmp_ps(_mm256_and_ps(x, absMask), _mm256_set1_ps(kLargest), _CMP_LT_OQ);
        const __m256 sines = _mm256_blendv_ps(_mm256_mul_ps(x, _mm256_setzero_ps()),
                                              _mm256_set_m128(high, low), inRange);
        const __m256 shaped = _mm256_add_ps(v, _mm256_mul_ps(_mm256_set1_ps(drive), sines));
        // Operand order matters: max and min return their second operand when either is NaN, so a
        // NaN sample comes through as it does from std::clamp. Swapped operands would turn it into
        // a limit.
        _mm256_storeu_ps(signal + j, _mm256_min_ps(upper, _mm256_max_ps(lower, shaped)));
    }
}

}  // namespace

namespace detail {
// The extern declaration in VoiceKernels.h gives this const external linkage, which voiceKernels
// needs to reach it from another source file.
const VoiceKernels kAvx2VoiceKernels = {oscillatorsAvx2, driveAvx2};
}  // namespace detail

}  // namespace gorak

#endif
