// The voice kernels on SSE2: four floats or two doubles per vector. Each function says which
// scalar operations its lanes repeat; the order of operations within a lane is the scalar one,
// and the selections (a ? b : c) are taken by masks, which give the same value as the branch.

#include "engine/VoiceKernels.h"

#if defined(__SSE2__)

#include "engine/EngineTuning.h"
#include "engine/SineSeries.h"

#include <emmintrin.h>

namespace gorak {

namespace {

inline __m128 select(__m128 mask, __m128 ifTrue, __m128 ifFalse)
{
    return _mm_or_ps(_mm_and_ps(mask, ifTrue), _mm_andnot_ps(mask, ifFalse));
}

/// x - trunc(x) by the same 32-bit truncating conversion as the scalar frac.
inline __m128 fraction(__m128 x)
{
    return _mm_sub_ps(x, _mm_cvtepi32_ps(_mm_cvttps_epi32(x)));
}

/// A shape's per-slice numbers, taken from the width as the scalar shape functions take them.
struct ShapeConstants {
    explicit ShapeConstants(float width)
        : sawC(width - kNarrowestPulseWidth), sawShift(0.165f * sawC), sawBase(0.5f * sawC),
          sawFirstGap(0.666f * sawC), sawSecondGap(0.666f + 0.333f * sawC), pulseShift(0.165f * width),
          pulseEdge(0.5f * (width + 1.0f)), pulseLow(0.5f * width), pulseHigh(0.5f * width + 1.0f)
    {
    }
    float sawC, sawShift, sawBase, sawFirstGap, sawSecondGap;
    float pulseShift, pulseEdge, pulseLow, pulseHigh;
};

// shapeSplitRamp: twice = 2x; twice <= 1 ? twice + 0.5 : 1.5 - twice.
inline __m128 splitRamp(__m128 x, const ShapeConstants&)
{
    const __m128 twice = _mm_mul_ps(_mm_set1_ps(2.0f), x);
    return select(_mm_cmple_ps(twice, _mm_set1_ps(1.0f)), _mm_add_ps(twice, _mm_set1_ps(0.5f)),
                  _mm_sub_ps(_mm_set1_ps(1.5f), twice));
}

// shapeGappedSaw: d = frac(x + 0.165c); d >= (d < 0.666 ? 0.666c : 0.666 + 0.333c) ? base + d : base.
inline __m128 gappedSaw(__m128 x, const ShapeConstants& k)
{
    const __m128 d = fraction(_mm_add_ps(x, _mm_set1_ps(k.sawShift)));
    const __m128 gap = select(_mm_cmplt_ps(d, _mm_set1_ps(0.666f)), _mm_set1_ps(k.sawFirstGap),
                              _mm_set1_ps(k.sawSecondGap));
    const __m128 base = _mm_set1_ps(k.sawBase);
    return select(_mm_cmpge_ps(d, gap), _mm_add_ps(base, d), base);
}

// shapeNarrowPulse: d = frac((x + 0.165 width) + 0.5); d < 0.5 (width + 1) ? low : high.
inline __m128 narrowPulse(__m128 x, const ShapeConstants& k)
{
    const __m128 d = fraction(_mm_add_ps(_mm_add_ps(x, _mm_set1_ps(k.pulseShift)), _mm_set1_ps(0.5f)));
    return select(_mm_cmplt_ps(d, _mm_set1_ps(k.pulseEdge)), _mm_set1_ps(k.pulseLow), _mm_set1_ps(k.pulseHigh));
}

/// One oscillator's blend of its two shapes, the shapes fixed for the loop.
template <__m128 (*Low)(__m128, const ShapeConstants&), __m128 (*High)(__m128, const ShapeConstants&)>
struct Blend {
    explicit Blend(const OscillatorShapeSettings& settings)
        : k(settings.width), lowWeight(_mm_set1_ps(settings.lowWeight)), highWeight(_mm_set1_ps(settings.highWeight))
    {
    }

    // (Low(p) - 0.5) x lowWeight + (High(p) - 0.5) x highWeight for each phase.
    __m128 operator()(__m128 p) const
    {
        const __m128 half = _mm_set1_ps(0.5f);
        return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(Low(p, k), half), lowWeight),
                          _mm_mul_ps(_mm_sub_ps(High(p, k), half), highWeight));
    }

    ShapeConstants k;
    __m128 lowWeight;
    __m128 highWeight;
};

using LowerBlend = Blend<splitRamp, gappedSaw>;  // shape index 0
using UpperBlend = Blend<gappedSaw, narrowPulse>;  // shape index 1

template <typename BlendA, typename BlendB>
void mixOscillators(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b, const OscillatorPhases& phases,
                    float* mix, int32_t count)
{
    const BlendA blendA(a);
    const BlendB blendB(b);
    const __m128 half = _mm_set1_ps(0.5f);
    for (int32_t j = 0; j < count; j += 4) {
        const __m128 stepA = _mm_mul_ps(
            _mm_add_ps(blendA(_mm_loadu_ps(phases.firstA + j)), blendA(_mm_loadu_ps(phases.secondA + j))), half);
        const __m128 stepB = _mm_mul_ps(
            _mm_add_ps(blendB(_mm_loadu_ps(phases.firstB + j)), blendB(_mm_loadu_ps(phases.secondB + j))), half);
        _mm_storeu_ps(mix + j, _mm_add_ps(stepA, stepB));
    }
}

// Lanes: consecutive samples of the two oscillators. The phases are already stepped (serially),
// and a sample's shape values depend on its phases alone.
void oscillatorsSse2(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b,
                       const OscillatorPhases& phases, float* mix, int32_t count)
{
    if (a.shapeIndex == 0 && b.shapeIndex == 0)
        mixOscillators<LowerBlend, LowerBlend>(a, b, phases, mix, count);
    else if (a.shapeIndex == 0)
        mixOscillators<LowerBlend, UpperBlend>(a, b, phases, mix, count);
    else if (b.shapeIndex == 0)
        mixOscillators<UpperBlend, LowerBlend>(a, b, phases, mix, count);
    else
        mixOscillators<UpperBlend, UpperBlend>(a, b, phases, mix, count);
}

inline __m128d sinePair(__m128d y, __m128d inversePi)
{
    using namespace sine_series;
    const __m128d t = _mm_add_pd(_mm_mul_pd(y, inversePi), _mm_set1_pd(0.5));
    // trunc(t), then one less where that lies above t: floor(t), exactly (|t| < 2^23).
    __m128d turns = _mm_cvtepi32_pd(_mm_cvttpd_epi32(t));
    turns = _mm_sub_pd(turns, _mm_and_pd(_mm_cmpgt_pd(turns, t), _mm_set1_pd(1.0)));
    const __m128d r = _mm_sub_pd(y, _mm_mul_pd(turns, _mm_set1_pd(kDoublePi)));
    const __m128d z = _mm_mul_pd(r, r);
    const __m128d z2 = _mm_mul_pd(z, z);
    const __m128d low = _mm_add_pd(_mm_add_pd(_mm_set1_pd(c3), _mm_mul_pd(z, _mm_set1_pd(c5))),
                                   _mm_mul_pd(z2, _mm_add_pd(_mm_set1_pd(c7), _mm_mul_pd(z, _mm_set1_pd(c9)))));
    const __m128d high = _mm_add_pd(_mm_set1_pd(c11), _mm_mul_pd(z, _mm_set1_pd(c13)));
    const __m128d s = _mm_add_pd(
        r, _mm_mul_pd(_mm_mul_pd(r, z), _mm_add_pd(low, _mm_mul_pd(_mm_mul_pd(z2, z2), high))));
    // An odd number of half-turns flips the sign: bit 0 of each lane's count to its sign bit.
    const __m128i parity = _mm_cvttpd_epi32(turns);
    const __m128i sign = _mm_slli_epi64(_mm_unpacklo_epi32(parity, parity), 63);
    return _mm_xor_pd(s, _mm_castsi128_pd(sign));
}

// Lanes: consecutive samples of the drive stage at one drive; each sample's shaped value
// depends on its own filter output alone.
void driveSse2(float* signal, int32_t count, float drive, float limit, double inversePiValue)
{
    using namespace sine_series;
    const __m128d inversePi = _mm_set1_pd(inversePiValue);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 upper = _mm_set1_ps(limit);
    const __m128 lower = _mm_set1_ps(-limit);
    for (int32_t j = 0; j < count; j += 4) {
        const __m128 v = _mm_loadu_ps(signal + j);
        const __m128 x = _mm_mul_ps(_mm_set1_ps(kPi), v);
        const __m128d low = sinePair(_mm_cvtps_pd(x), inversePi);
        const __m128d high = sinePair(_mm_cvtps_pd(_mm_movehl_ps(x, x)), inversePi);
        const __m128 inRange = _mm_cmplt_ps(_mm_and_ps(x, absMask), _mm_set1_ps(kLargest));
        const __m128 sines = select(inRange, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)),
                                    _mm_mul_ps(x, _mm_setzero_ps()));
        const __m128 shaped = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(drive), sines));
        // std::clamp(v, lo, hi) is min(max(v, lo), hi) with max(a, b) = a < b ? b : a and
        // min(a, b) = b < a ? b : a: maxps(lo, v) and minps(hi, m) select the same operands.
        _mm_storeu_ps(signal + j, _mm_min_ps(upper, _mm_max_ps(lower, shaped)));
    }
}

}  // namespace

namespace detail {
const VoiceKernels kSse2VoiceKernels = {oscillatorsSse2, driveSse2};
}  // namespace detail

}  // namespace gorak

#endif
