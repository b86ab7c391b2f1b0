#pragma once
// The reverb's vector step: groups of four samples through every comb and allpass, for runs in
// which no memory wraps (see Reverb.cpp). The SSE2 step is in Reverb.cpp, the AVX2 one in
// ReverbGroupsAvx2.cpp, compiled for AVX2 alone; both compute the scalar per-sample order lane
// by lane. Plain data only here, so that no inline function is compiled for AVX2.

#include "engine/effects/Reverb.h"

#include <cstdint>

namespace gorak {

inline constexpr int32_t kReverbGroup = 4;  // samples per vector step

/// The reverb's numbers for one run of process, as the scalar loop takes them.
struct ReverbGains {
    float feedback;
    float damp1;
    float damp2;
    float dryOffset;
    float wet1;
    float wet2;
};

/// groups x 4 samples from start on; no memory may wrap before their end. Leaves the comb
/// states and the positions as the per-sample loop would.
void runReverbGroupsAvx2(Reverb& reverb, const ReverbGains& gains, const float* inLeft, const float* inRight,
                         float* outLeft, float* outRight, int32_t start, int32_t groups);

}  // namespace gorak
