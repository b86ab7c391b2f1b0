#pragma once
// One oscillator: a blend of two neighbouring shapes with a pulse width moved by a triangle LFO.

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
};

constexpr int32_t kOscillatorShapeCount = 3;
constexpr int32_t kOctaveCount = 5;

extern const float OctaveFactorTable[kOctaveCount];

using OscillatorShape = float (*)(float phase, float width);

float shapeSplitRamp(float phase, float width);
float shapeGappedSaw(float phase, float width);
float shapeNarrowPulse(float phase, float width);

extern const OscillatorShape OscShapeTable[kOscillatorShapeCount];

/// Control-rate refresh from the oscillator's level, octave, tune, wave and PWM rate values.
void refreshOscillator(OscillatorState& oscillator, float level, float octave, float tune, float wave,
                       float pwmRate);

/// PWM LFO reset at a note-on, as the oscillator's PWMn_MODE value asks.
void resetPulseWidthLfo(OscillatorState& oscillator, float pwmMode);

/// Two half-steps at inc x glideFreq each; returns the mean of the two blended shape values.
float stepOscillator(OscillatorState& oscillator, float increment, float glideFreq);

}  // namespace gorak
