#pragma once
// FX2: eight damped combs in parallel and four allpasses in series per channel, both channels
// fed the same mono sum. A plain record with free-standing operations; each does nothing for a
// null record.

#include "engine/EngineTuning.h"
#include "engine/KernelLevel.h"

#include <cstdint>

namespace gorak {

// A comb's and an allpass's memory. Where each memory stands (its index) and each comb's loop
// low-pass state (its filterStore) are kept beside the other filters' in the Reverb record, where
// the per-sample loop takes them one by one and the vector groups as vectors.
struct CombFilter {
    float* buffer;  // size floats, owned
    int32_t size;
};

struct AllpassFilter {
    float* buffer;
    int32_t size;
};

inline constexpr int32_t kReverbCombs = 2 * kReverbTunings;
inline constexpr int32_t kReverbAllpasses = 2 * kReverbAllpassTunings;
inline constexpr int32_t kReverbMemories = kReverbCombs + kReverbAllpasses;

struct ReverbKernels;

struct Reverb {
    float sampleRate;
    float wet;
    float dry;
    float roomSize;
    float damping;
    float width;
    CombFilter combs[kReverbCombs];           // per tuning: left, then right
    AllpassFilter allpasses[kReverbAllpasses];  // per tuning: left, then right
    int32_t index[kReverbMemories];  // per memory, the combs then the allpasses: the slot read and written next
    float filterStore[kReverbCombs];  // per comb: the state of its loop low-pass
    int32_t shortestSize;  // the smallest of the 24 memories; 0 without memories (all or none exist)
    const ReverbKernels* kernels;  // the vector groups process runs; null: the per-sample loop alone
};

/// Null when memory is short.
Reverb* createReverb(float sampleRate);
void destroy(Reverb* reverb);
/// Reallocates the 24 memories when the rate differs: 24 on success, 0 on failure or no change.
/// Positions are kept where they fit the new memories and wrapped where they do not. A failure
/// leaves no memories and a rate of 0, so a later call for any rate tries again.
int32_t setSampleRate(Reverb* reverb, float sampleRate);
void clear(Reverb* reverb);
/// The levels of the input and of the reverberation in the output.
void setMix(Reverb* reverb, float wet, float dry);
/// 0..1: the combs' feedback, from 0.7 to 0.98.
void setRoomSize(Reverb* reverb, float roomSize);
/// 0..1: the low-pass in the comb loops, from none to 0.4.
void setDamping(Reverb* reverb, float damping);
/// The inner loops process runs (detectedKernelLevel() from create on; a level above it is held
/// to it); every level gives the same numbers.
void setKernelLevel(Reverb* reverb, KernelLevel level);
void process(Reverb* reverb, float* const inputs[2], float* const outputs[2], int32_t count);
/// Where memory m (the combs, then the allpasses) is read next, and comb c's loop state, as the
/// records hold them; -1 and 0 for a null record or an index out of range.
int32_t memoryPosition(const Reverb* reverb, int32_t memory);
float combLoopState(const Reverb* reverb, int32_t comb);

}  // namespace gorak
