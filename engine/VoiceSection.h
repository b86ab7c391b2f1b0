#pragma once
// One voice section: two oscillators, a swept two-pole filter, an amplitude envelope, drive and
// pan. Written at control rate by controlUpdate and the note handling, at audio rate by
// renderSections; all on the audio thread.

#include "engine/voice/Envelope.h"
#include "engine/voice/Oscillator.h"

#include <cstdint>

namespace gorak {

struct VoiceSection {
    OscillatorState oscillators[2];  // A, then B
    float oscMix;  // both oscillators' latest sample: the filter input of the next sample
    float cutoff;
    float resonance;
    float envMod;
    float sweepDecay;  // per-tick factor of the filter sweep
    float q;
    float cutoffVelFactor;
    float effectiveCutoff;
    float baseAngle;   // resting filter frequency as pi x f / sample rate
    float sweepRange;  // peak angle minus resting angle
    float sweep;       // current sweep angle added to baseAngle
    float y1;
    float y2;
    float b1;
    float b2;
    float a0;
    int32_t filterType;  // 0 low-pass, 1 input minus low-pass
    float accent;
    float accentPeak;
    float envLevel;
    int32_t envState;
    int32_t panSide;
    int32_t panMode;  // 0 fixed, 1 alternating
    float driveTarget;
    float driveVelFactor;
    float gainLeftTarget;
    float gainRightTarget;
    float drive;
    float gainLeft;
    float gainRight;
    float lastCutoff;  // -1 asks the next tick to restart the sweep
    float lastResonance;
    float lastEnvMod;
    InputMemo resonanceOfQ;       // the resonance q was computed from
    InputMemo decayOfSweepDecay;  // the DECAY value and the rate sweepDecay was computed from
    InputMemo rateOfSweepDecay;
};

}  // namespace gorak
