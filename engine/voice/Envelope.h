#pragma once
// The amplitude envelope's step, once per sample of a sounding section: an attack approaches the
// accent's peak; a release decays and, below the end-of-release level, leaves the section idle.
// A recurrence from sample to sample: it runs serially over samples.

#include "engine/EngineTuning.h"

#include <cstdint>

namespace gorak {

enum EnvelopeState : int32_t {
    kEnvelopeIdle = 0,
    kEnvelopeRelease = 1,
    kEnvelopeAttack = 2,
};

namespace {

/// The level after one sample of attack (over a lane type: several sections' levels at once).
template <typename F>
inline F attackStep(F level, F peak, F attack)
{
    return level + (peak - level) * attack;
}

/// One sample of the envelope in any state.
inline void advanceEnvelope(float& level, int32_t& state, float peak, float attack, float release)
{
    if (state == kEnvelopeAttack) {
        level = attackStep(level, peak, attack);
    } else if (state == kEnvelopeRelease) {
        level = level * release;
        if (level < kEndOfReleaseLevel) {
            level = 0.0f;
            state = kEnvelopeIdle;
        }
    }
}

}  // namespace

}  // namespace gorak
