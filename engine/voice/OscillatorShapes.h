#pragma once
// The oscillators' three shapes and their blend, written once over a lane type (see
// engine/lanes/ScalarLane.h): the per-sample loop evaluates them on one phase, the kernels on
// four or eight phases at once. A shape's numbers that depend on the width alone are taken once
// per slice (ShapeConstants), with the operations the shape itself would apply to the width.

#include "engine/EngineTuning.h"
#include "engine/lanes/ScalarLane.h"

#include <cstdint>

namespace gorak {

constexpr int32_t kOscillatorShapeCount = 3;

namespace {

/// What the shapes take from the width: c = width - 0.49 for the gapped saw, the width itself
/// for the narrow pulse.
struct ShapeConstants {
    explicit ShapeConstants(float width)
        : sawShift(0.165f * (width - kNarrowestPulseWidth)), sawBase(0.5f * (width - kNarrowestPulseWidth)),
          sawFirstGap(0.666f * (width - kNarrowestPulseWidth)),
          sawSecondGap(0.666f + 0.333f * (width - kNarrowestPulseWidth)), pulseShift(0.165f * width),
          pulseEdge(0.5f * (width + 1.0f)), pulseLow(0.5f * width), pulseHigh(0.5f * width + 1.0f)
    {
    }
    float sawShift, sawBase, sawFirstGap, sawSecondGap;
    float pulseShift, pulseEdge, pulseLow, pulseHigh;
};

/// Shape 0: rises from 0.5 to 1.5 over the first half-cycle, then falls from 0.5 to -0.5.
template <typename F>
inline F splitRamp(F x, const ShapeConstants&)
{
    const F twice = 2.0f * x;
    return select(twice <= 1.0f, twice + 0.5f, 1.5f - twice);
}

/// Shape 1: a rising sawtooth shifted and raised by the width, held at its offset over two gaps,
/// [0, 0.666c) and [0.666, 0.666 + 0.333c).
template <typename F>
inline F gappedSaw(F x, const ShapeConstants& k)
{
    const F d = fraction(x + k.sawShift);
    const F gap = select(d < 0.666f, F(k.sawFirstGap), F(k.sawSecondGap));
    return select(d >= gap, k.sawBase + d, F(k.sawBase));
}

/// Shape 2: a pulse whose high part lasts (1 - width) / 2 of the cycle; its mean is 0.5 at every
/// width.
template <typename F>
inline F narrowPulse(F x, const ShapeConstants& k)
{
    const F d = fraction(x + k.pulseShift + 0.5f);
    return select(d < k.pulseEdge, F(k.pulseLow), F(k.pulseHigh));
}

/// Shape kShape of OscShapeTable.
template <int32_t kShape, typename F>
inline F shape(F x, const ShapeConstants& k)
{
    static_assert(kShape >= 0 && kShape < kOscillatorShapeCount);
    if constexpr (kShape == 0)
        return splitRamp(x, k);
    else if constexpr (kShape == 1)
        return gappedSaw(x, k);
    else
        return narrowPulse(x, k);
}

/// An oscillator's value at a phase: its two neighbouring shapes from kLower on, centred and
/// weighted, fixed for a slice.
template <typename F, int32_t kLower>
struct ShapeBlend {
    ShapeBlend(float width, float lowWeightOfSlice, float highWeightOfSlice)
        : constants(width), lowWeight(lowWeightOfSlice), highWeight(highWeightOfSlice)
    {
    }

    F operator()(F phase) const
    {
        return (shape<kLower>(phase, constants) - 0.5f) * lowWeight
               + (shape<kLower + 1>(phase, constants) - 0.5f) * highWeight;
    }

    ShapeConstants constants;
    F lowWeight;
    F highWeight;
};

/// An oscillator's output for a sample: the mean of its values after the two half-steps.
template <typename F>
inline F halfStepMean(F first, F second)
{
    return (first + second) * 0.5f;
}

// The shapes as the instrument's description gives them: (phase, width) to a value.
inline float shapeSplitRamp(float x, float width)
{
    return splitRamp(x, ShapeConstants(width));
}

inline float shapeGappedSaw(float x, float width)
{
    return gappedSaw(x, ShapeConstants(width));
}

inline float shapeNarrowPulse(float x, float width)
{
    return narrowPulse(x, ShapeConstants(width));
}

using OscillatorShape = float (*)(float phase, float width);

constexpr OscillatorShape OscShapeTable[kOscillatorShapeCount] = {
    shapeSplitRamp,
    shapeGappedSaw,
    shapeNarrowPulse,
};

}  // namespace

}  // namespace gorak
