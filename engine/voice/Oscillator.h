#pragma once
// One oscillator: a blend of two neighbouring shapes with a pulse width moved by a triangle LFO.
// Its record and control-rate refresh, and its audio-rate step as the per-sample loop takes it:
// two half-steps of the phase per output sample, the blend of the shapes at each.

#include "engine/EngineTuning.h"
#include "engine/InputMemo.h"
#include "engine/voice/OscillatorShapes.h"
#include "engine/voice/Phase.h"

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

/// Control-rate refresh from the oscillator's level, octave, tune, wave and PWM-rate values.
void refreshOscillator(OscillatorState& oscillator, float level, float octave, float tune, float wave,
                       float pwmRate);

/// PWM LFO reset at a note-on, as the oscillator's PWMn_MODE value asks.
void resetPulseWidthLfo(OscillatorState& oscillator, float pwmMode);

/// The per-slice phase increment, in units of the note frequency.
inline float oscillatorIncrement(const OscillatorState& oscillator, float bendFactor)
{
    return oscillator.octaveStep * oscillator.tuneFactor * bendFactor;
}

namespace {

/// An oscillator's blend for a slice, its lower shape chosen at each call.
class OscillatorBlend {
public:
    explicit OscillatorBlend(const OscillatorState& oscillator)
        : lowerShape(oscillator.shapeIndex), fromShape0(oscillator.width, oscillator.lowWeight, oscillator.highWeight),
          fromShape1(oscillator.width, oscillator.lowWeight, oscillator.highWeight)
    {
    }

    float operator()(float phase) const { return lowerShape == 0 ? fromShape0(phase) : fromShape1(phase); }

private:
    int32_t lowerShape;
    ShapeBlend<float, 0> fromShape0;
    ShapeBlend<float, 1> fromShape1;
};

/// One oscillator through a slice, as the per-sample loop steps it.
class OscillatorStep {
public:
    OscillatorStep(const OscillatorState& oscillator, float bendFactor)
        : phase(oscillator.phase), increment(oscillatorIncrement(oscillator, bendFactor)), blend(oscillator)
    {
    }

    /// Two half-steps of increment x glideFreq each; the mean of the blend at both phases.
    float sample(float glideFreq)
    {
        const float step = increment * glideFreq;
        phase = advancePhase(phase, step);
        const float first = blend(phase);
        phase = advancePhase(phase, step);
        return halfStepMean(first, blend(phase));
    }

    float phase;

private:
    float increment;
    OscillatorBlend blend;
};

}  // namespace

}  // namespace gorak
