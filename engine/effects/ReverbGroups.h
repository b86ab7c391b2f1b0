#pragma once
// The reverb's vector step: groups of four samples through every comb and allpass (see
// Reverb.cpp). A group reads and writes four consecutive slots of each memory, from the
// memory's position downward. Runs of groups go on below a memory's slot 0 into its guard, which
// holds a copy of the memory's top slots for the run and gives them back after it, so a run
// needs no stop where a memory wraps. The SSE2 step is in Reverb.cpp, the AVX2 one in
// ReverbGroupsAvx2.cpp, compiled for AVX2 alone; both compute the scalar per-sample order lane by
// lane. Plain data only here, so that no inline function is compiled for AVX2.

#include "engine/effects/Reverb.h"

#include <cstdint>

namespace gorak {

inline constexpr int32_t kReverbGroup = 4;  // samples per vector step
// Groups per run at most: a run reads at most this many groups' slots below a memory's slot 0.
inline constexpr int32_t kReverbRunGroups = 32;
// Floats below each memory's slot 0: a run that starts at slot p reads p + 1 slots down to slot 0
// and then up to kReverbGroup x kReverbRunGroups - 1 - p below it.
inline constexpr int32_t kReverbGuard = kReverbGroup * kReverbRunGroups - 1;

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
/// memory's four floats 4n below them (below slot 0: the guard, filled by the caller). The comb
/// states stay in walk.stores; the slots and walk.sample are the caller's to move on.
void runReverbGroupsAvx2(ReverbWalk& walk, const ReverbGains& gains, const ReverbSignal& signal, int32_t groups);

}  // namespace gorak
