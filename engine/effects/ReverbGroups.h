#pragma once
// The reverb's vector step: groups of four samples through every comb and allpass (see
// Reverb.cpp). A group reads and writes four consecutive slots of each memory, from the
// memory's position downward. The groups go on below a memory's slot 0 into its guard, which
// holds a copy of the memory's top slots for a stretch of samples (the horizon) and gives them
// back after it, so that no run of groups stops where a memory wraps. The SSE2 step is in
// Reverb.cpp, the AVX2 one in ReverbGroupsAvx2.cpp, compiled for AVX2 alone; both compute the
// scalar per-sample order lane by lane. Plain data only here, so that no inline function is
// compiled for AVX2.

#include "engine/effects/Reverb.h"

#include <cstdint>

namespace gorak {

inline constexpr int32_t kReverbGroup = 4;  // samples per vector step
// Samples per horizon at most: the guards are prepared for this many samples at a time.
inline constexpr int32_t kReverbHorizon = 128;
// Floats below each memory's slot 0: in a horizon a memory at position p reads down to slot
// p - kReverbHorizon + 1.
inline constexpr int32_t kReverbGuard = kReverbHorizon - 1;

/// The reverb's numbers for one run of process, as the scalar loop takes them.
struct ReverbGains {
    float feedback;
    float damp1;
    float damp2;
    float dryOffset;
    float wet1;
    float wet2;
};

/// The signal of a run of groups: the inputs and outputs from its first sample on.
struct ReverbSignal {
    const float* inLeft;
    const float* inRight;
    float* outLeft;
    float* outRight;
};

/// groups x 4 samples of the signal from the walk's slots on: group n reads and writes each
/// memory's four floats 4n below them (below slot 0: the guard, prepared by the caller). The
/// comb states stay in walk.stores; the slots and walk.sample are the caller's to move on.
void runReverbGroupsAvx2(ReverbWalk& walk, const ReverbGains& gains, const ReverbSignal& signal, int32_t groups);

}  // namespace gorak
