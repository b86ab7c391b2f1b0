#pragma once
// The voice kernels (VoiceKernels.h) written once over a lane type F with F::kCount lanes:
// consecutive samples side by side. A sample's shapes depend on its own phases alone (the phases
// are stepped serially before), and its drive stage on its own filter output alone. A kernel
// level's file includes its lane type and this, and takes voiceKernelsIn<F>(); everything here
// has internal linkage, so each such file has its own copy, compiled for its processor.

#include "engine/voice/DriveStage.h"
#include "engine/voice/OscillatorShapes.h"
#include "engine/voice/VoiceKernels.h"

#include <cstdint>

namespace gorak {
namespace {

template <typename F, int32_t kLowerA, int32_t kLowerB>
void mixOscillatorsIn(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b,
                      const OscillatorPhases& phases, float* mix, int32_t count)
{
    static_assert(kVoiceKernelStep % F::kCount == 0);
    const ShapeBlend<F, kLowerA> blendA(a.width, a.lowWeight, a.highWeight);
    const ShapeBlend<F, kLowerB> blendB(b.width, b.lowWeight, b.highWeight);
    for (int32_t j = 0; j < count; j += F::kCount) {
        const F outputA = halfStepMean(blendA(F::load(phases.firstA + j)), blendA(F::load(phases.secondA + j)));
        const F outputB = halfStepMean(blendB(F::load(phases.firstB + j)), blendB(F::load(phases.secondB + j)));
        (outputA + outputB).store(mix + j);
    }
}

/// The blends' lower shapes are chosen once per run.
template <typename F>
void mixOscillatorsIn(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b,
                      const OscillatorPhases& phases, float* mix, int32_t count)
{
    if (a.shapeIndex == 0 && b.shapeIndex == 0)
        mixOscillatorsIn<F, 0, 0>(a, b, phases, mix, count);
    else if (a.shapeIndex == 0)
        mixOscillatorsIn<F, 0, 1>(a, b, phases, mix, count);
    else if (b.shapeIndex == 0)
        mixOscillatorsIn<F, 1, 0>(a, b, phases, mix, count);
    else
        mixOscillatorsIn<F, 1, 1>(a, b, phases, mix, count);
}

template <typename F>
void driveIn(float* signal, int32_t count, float drive, float limit, double inversePi)
{
    for (int32_t j = 0; j < count; j += F::kCount)
        shapeAndClip(F::load(signal + j), drive, limit, inversePi).store(signal + j);
}

template <typename F>
constexpr VoiceKernels voiceKernelsIn()
{
    return {mixOscillatorsIn<F>, driveIn<F>};
}

}  // namespace
}  // namespace gorak
