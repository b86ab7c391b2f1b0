#pragma once
// One oscillator: a blend of two neighbouring shapes with a pulse width moved by a triangle LFO.
// The shapes are evaluated directly from the phase, two half-steps per output sample.

#include "engine/EngineTuning.h"
#include "engine/InputMemo.h"
#include "engine/TableIndex.h"

#include <cstdint>

namespace gorak {

struct OscillatorState {
    float phase;     // [0, 1)
    float lfoPhase;  // [0, 1)
    float width;     // 0.49 .. 0.99
    float tuneFactor;
    float octaveStep;  // octave factor times 0.5: the phase advances in two half-steps per sample
    float lowWeight;
    float highWeight;
    int32_t shapeIndex;  // lower shape of the blend, 0 or 1
    InputMemo tuneOfFactor;  // the tune value tuneFactor was computed from
};

constexpr int32_t kOscillatorShapeCount = 3;

/// Rises from 0.5 to 1.5 over the first half-cycle, then falls from 0.5 to -0.5.
inline float shapeSplitRamp(float x, float /*width*/)
{
    const float twice = 2.0f * x;
    return twice <= 1.0f ? twice + 0.5f : 1.5f - twice;
}

/// A rising sawtooth shifted and raised by the width, held at its offset over two gaps.
inline float shapeGappedSaw(float x, float width)
{
    const float c = width - kNarrowestPulseWidth;
    const float d = frac(x + 0.165f * c);
    const float base = 0.5f * c;
    if (d < 0.666f)
        return d >= 0.666f * c ? base + d : base;
    return d >= 0.666f + 0.333f * c ? base + d : base;
}

/// A pulse whose high part lasts (1 - width) / 2 of the cycle; its mean is 0.5 at every width.
inline float shapeNarrowPulse(float x, float width)
{
    const float d = frac(x + 0.165f * width + 0.5f);
    return d < 0.5f * (width + 1.0f) ? 0.5f * width : 0.5f * width + 1.0f;
}

using OscillatorShape = float (*)(float phase, float width);

inline constexpr OscillatorShape OscShapeTable[kOscillatorShapeCount] = {
    shapeSplitRamp,
    shapeGappedSaw,
    shapeNarrowPulse,
};

/// Control-rate refresh from the oscillator's level, octave, tune, wave and PWM-rate values.
void refreshOscillator(OscillatorState& oscillator, float level, float octave, float tune, float wave,
                       float pwmRate);

/// PWM LFO reset at a note-on, as the oscillator's PWMn_MODE value asks.
void resetPulseWidthLfo(OscillatorState& oscillator, float pwmMode);

namespace detail {

template <int32_t LowerShape>
inline float blendedShape(const OscillatorState& oscillator, float phase)
{
    return (OscShapeTable[LowerShape](phase, oscillator.width) - 0.5f) * oscillator.lowWeight
           + (OscShapeTable[LowerShape + 1](phase, oscillator.width) - 0.5f) * oscillator.highWeight;
}

template <int32_t LowerShape>
inline float halfStep(OscillatorState& oscillator, float increment, float glideFreq)
{
    const float s = oscillator.phase + increment * glideFreq;
    oscillator.phase = frac(s);
    return blendedShape<LowerShape>(oscillator, oscillator.phase);
}

}  // namespace detail

/// Two half-steps of increment x glideFreq each; returns the mean of the two blended values.
inline float stepOscillator(OscillatorState& oscillator, float increment, float glideFreq)
{
    float first, second;
    if (oscillator.shapeIndex == 0) {
        first = detail::halfStep<0>(oscillator, increment, glideFreq);
        second = detail::halfStep<0>(oscillator, increment, glideFreq);
    } else {
        first = detail::halfStep<1>(oscillator, increment, glideFreq);
        second = detail::halfStep<1>(oscillator, increment, glideFreq);
    }
    return (first + second) * 0.5f;
}

/// The per-slice phase increment, in units of the note frequency.
inline float oscillatorIncrement(const OscillatorState& oscillator, float bendFactor)
{
    return oscillator.octaveStep * oscillator.tuneFactor * bendFactor;
}

}  // namespace gorak
