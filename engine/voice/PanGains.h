#pragma once
// A section's left and right output gains through a slice: each follows its control-rate target
// (VOLUMExx x MAIN_VOL x channel volume x the pan law) by the fixed or the alternating pan's
// rule, and carries the section signal into the outputs.

#include "engine/voice/Smoothing.h"

namespace gorak {
namespace {

struct PanGains {
    /// One sample of smoothing; envLevel is the level the sample's filter input was weighted by.
    void smooth(float envLevel, float step)
    {
        if (alternating) {
            left = approachAlternating(left, leftTarget, step, envLevel);
            right = approachAlternating(right, rightTarget, step, envLevel);
        } else {
            left = approach(left, leftTarget, step);
            right = approach(right, rightTarget, step);
        }
    }

    /// The signal added into the outputs at the present gains.
    void addTo(float signal, float& leftOutput, float& rightOutput) const
    {
        leftOutput += signal * left;
        rightOutput += signal * right;
    }

    bool atTargets() const { return left == leftTarget && right == rightTarget; }

    float left;
    float right;
    float leftTarget;
    float rightTarget;
    bool alternating;  // pan mode 1
};

}  // namespace
}  // namespace gorak
