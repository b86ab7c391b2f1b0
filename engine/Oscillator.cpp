/*
 * Turns an oscillator's parameter values into the pitch factors, blend weights and pulse width
 * that stepOscillator reads for each sample. refreshOscillator moves the LFO on at each call;
 * resetPulseWidthLfo sets only its phase, so a reset reaches the width at the next refresh.
 */
#include "engine/OscillatorState.h"

#include <cmath>

namespace gorak {

namespace {

constexpr float kOctaveScale = 4.99f;
// Just under 2, so wave 1 still gives shape 1 and shapeIndex + 1 stays inside the three-shape
// table.
constexpr float kWaveScale = 1.999999f;
constexpr float kLfoRatePerTick = 0.01f;
constexpr float kNarrowestWidth = 0.49f;
constexpr float kPwmModeScale = 2.99f;

enum PulseWidthReset : int32_t {
    kPulseWidthRunning = 0,
    kPulseWidthFromWidest = 1,
    kPulseWidthFromNarrowest = 2,
};

}  // namespace

// Tune 0.5 gives a tuneFactor of about 1.
void refreshOscillator(OscillatorState& oscillator, float level, float octave, float tune, float wave,
                       float pwmRate)
{
    oscillator.octaveStep = OctaveFactorTable[tableIndex(octave * kOctaveScale, kOctaveCount)] * 0.5f;
    // Transcendental values are taken in double precision and stored as float.
    oscillator.tuneFactor = static_cast<float>(
        std::exp(static_cast<double>(tune) * 128.0 * static_cast<double>(0.0009023333f))
        - static_cast<double>(0.059449f));

    const float p = wave * kWaveScale;
    oscillator.shapeIndex = tableIndex(p, kOscillatorShapeCount - 1);
    const float f = p - static_cast<float>(oscillator.shapeIndex);
    // The weights sum to level: wave 0.75 mixes shapes 1 and 2 about equally.
    oscillator.lowWeight = (1.0f - f) * level;
    oscillator.highWeight = f * level;

    // At pwmRate 1 a cycle takes 100 refreshes; at 0 the width stands still.
    oscillator.lfoPhase = frac(oscillator.lfoPhase + pwmRate * kLfoRatePerTick);
    const float triangle = oscillator.lfoPhase <= 0.5f ? oscillator.lfoPhase : 1.0f - oscillator.lfoPhase;
    oscillator.width = triangle + kNarrowestWidth;
}

void resetPulseWidthLfo(OscillatorState& oscillator, float pwmMode)
{
    switch (tableIndex(pwmMode * kPwmModeScale, 3)) {
    case kPulseWidthFromWidest:
        oscillator.lfoPhase = 0.5f;
        break;
    case kPulseWidthFromNarrowest:
        oscillator.lfoPhase = 0.0f;
        break;
    // Mode 0 leaves the phase running across notes.
    default:
        break;
    }
}

}  // namespace gorak
