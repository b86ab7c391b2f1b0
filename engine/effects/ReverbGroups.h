#pragma once
// The reverb's vector step: groups of four samples through every comb and allpass (see
// Reverb.cpp). A group reads and writes four consecutive slots of each memory; a memory that
// wraps inside a group has its top slots copied below its slot 0 for that group (its guard), so
// the groups run on through every wrap. The SSE2 step is in Reverb.cpp, the AVX2 one in
// ReverbGroupsAvx2.cpp, compiled for AVX2 alone; both compute the scalar per-sample order lane by
// lane. Plain data only here, so that no inline function is compiled for AVX2.

#include "engine/effects/Reverb.h"

#include <cstdint>

namespace gorak {

inline constexpr int32_t kReverbGroup = 4;  // samples per vector step
// Floats below each memory's slot 0: a group that starts at slot p < 3 reads and writes the
// slots from p down to 0 and then as many of these.
inline constexpr int32_t kReverbGuard = kReverbGroup - 1;
inline constexpr int32_t kReverbCombs = 2 * kReverbTunings;
inline constexpr int32_t kReverbAllpasses = 2 * kReverbAllpassTunings;

/// The reverb's numbers for one run of process, as the scalar loop takes them.
struct ReverbGains {
    float feedback;
    float damp1;
    float damp2;
    float dryOffset;
    float wet1;
    float wet2;
};

/// A run of groups in progress. Group n of the run reads and writes each memory's four slots
/// from address base - 16n upward (the lowest slot first), and the run's samples 4n to 4n + 3.
/// The bases are addresses held as integers: a memory that has wrapped has its base moved up by
/// its size, which need not lie inside the memory; base - 16n always does, for the groups that
/// use it.
struct ReverbRun {
    alignas(32) float stores[kReverbCombs];  // the combs' filterStore, in comb order
    uintptr_t combBases[kReverbCombs];
    uintptr_t allpassBases[kReverbAllpasses];
};

/// The signal of a run: the inputs and outputs from the run's first sample on.
struct ReverbSignal {
    const float* inLeft;
    const float* inRight;
    float* outLeft;
    float* outRight;
};

/// Groups first .. first + groups - 1 of the run; the comb states stay in run.stores.
void runReverbGroupsAvx2(ReverbRun& run, const ReverbGains& gains, const ReverbSignal& signal, int32_t first,
                         int32_t groups);

}  // namespace gorak
