#pragma once
// The reverb's vector step: groups of four samples through every comb and allpass (see
// Reverb.cpp). A group reads and writes four consecutive slots of each memory, from the memory's
// position downward. A run of groups may go on below a memory's slot 0 into its guard, where the
// memory's top slots are copied for the run (and copied back after it), so that no run stops
// where a memory wraps. The positions and loop states stay in the filters' records, where the
// per-sample loop finds them. The step is written once over the combs' lane type
// (ReverbGroupsInLanes.h); ReverbGroupsSse2.cpp and ReverbGroupsAvx2.cpp (compiled for AVX2
// alone) instantiate it, and every lane computes the per-sample loop's numbers.

#include "engine/KernelLevel.h"
#include "engine/effects/Reverb.h"
#include "engine/effects/ReverbSteps.h"

#include <cstdint>

namespace gorak {

inline constexpr int32_t kReverbGroup = 4;  // samples per vector step
// Samples per run of groups at most.
inline constexpr int32_t kReverbRun = 128;
// Floats below each memory's slot 0: a run of n samples from position p reads down to slot
// p - n + 1.
inline constexpr int32_t kReverbGuard = kReverbRun - 1;

/// The signal of a run of groups: the inputs and outputs from its first sample on.
struct ReverbSignal {
    const float* inLeft;
    const float* inRight;
    float* outLeft;
    float* outRight;
};

/// groups x 4 samples of the signal from the reverb's positions on (which the caller then moves
/// on, after it has prepared the guards the run reads), and the combs' loop states.
using ReverbGroupsKernel = void (*)(Reverb& reverb, const ReverbGains& gains, const ReverbSignal& signal,
                                    int32_t groups);

struct ReverbKernels {
    ReverbGroupsKernel groups;
};

/// The kernels of a vector level (kSse2 or kAvx2); null for kScalar or in a build without them.
const ReverbKernels* reverbKernels(KernelLevel level);

namespace detail {
extern const ReverbKernels kSse2ReverbKernels;
extern const ReverbKernels kAvx2ReverbKernels;
}  // namespace detail

}  // namespace gorak
