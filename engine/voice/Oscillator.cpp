/*
 * Turns an oscillator's control values into what its audio-rate step reads: octave step, tuning
 * factor, two neighbouring shapes with their weights, and pulse width. Each refresh also moves the
 * LFO on by one tick, so the call rate sets its speed. A reset writes only lfoPhase; the width
 * follows at the next refresh, one tick further on.
 */
#include "engine/voice/Oscillator.h"

#include "engine/EngineTuning.h"
#include "engine/ParameterChoice.h"
#include "engine/TableIndex.h"

#include <cmath>

namespace gorak {

namespace {

enum PulseWidthReset : int32_t {
    kPulseWidthRunning = 0,
    kPulseWidthFromWidest = 1,
    kPulseWidthFromNarrowest = 2,
};

}  // namespace

void refreshOscillator(OscillatorState& oscillator, float level, float octave, float tune, float wave,
                       float pwmRate)
{
    oscillator.octaveStep = OctaveFactorTable[parameterChoice(OCT1, octave)] * 0.5f;
    // Transcendental values are taken in double precision and stored as float.
    if (oscillator.tuneOfFactor.changed(tune)) {
        oscillator.tuneFactor = static_cast<float>(
            std::exp(static_cast<double>(tune) * kTuneExponentScale * static_cast<double>(kTuneExponentStep))
            - static_cast<double>(kTuneOffset));
    }

    const float p = wave * kWaveScale;
    // Must stay 0 or 1, since the blend also evaluates the shape above. The weights add up to
    // level: f = 0.25 at level 0.8 gives 0.6 and 0.2.
    oscillator.shapeIndex = tableIndex(p, kOscillatorShapeCount - 1);
    const float f = p - static_cast<float>(oscillator.shapeIndex);
    oscillator.lowWeight = (1.0f - f) * level;
    oscillator.highWeight = f * level;

    oscillator.lfoPhase = frac(oscillator.lfoPhase + pwmRate * kLfoCyclesPerTick);
    // Folds the phase into 0 to 0.5 and back: 0.75 becomes 0.25, a width of 0.74.
    const float triangle = oscillator.lfoPhase <= 0.5f ? oscillator.lfoPhase : 1.0f - oscillator.lfoPhase;
    oscillator.width = triangle + kNarrowestPulseWidth;
}

void resetPulseWidthLfo(OscillatorState& oscillator, float pwmMode)
{
    switch (parameterChoice(PWM1_MODE, pwmMode)) {
    case kPulseWidthFromWidest:
        oscillator.lfoPhase = 0.5f;
        break;
    case kPulseWidthFromNarrowest:
        oscillator.lfoPhase = 0.0f;
        break;
    // The LFO runs on across notes.
    default:
        break;
    }
}

}  // namespace gorak
