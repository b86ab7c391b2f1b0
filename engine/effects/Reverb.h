#pragma once
// FX2: eight damped combs in parallel and four allpasses in series per channel, both channels
// fed the same mono sum. A plain record with free-standing operations; each does nothing for a
// null record.

#include "engine/EngineTuning.h"
#include "engine/KernelLevel.h"

#include <cstdint>

namespace gorak {

// A filter's index (and a comb's filterStore) hold its position (and loop state) while process's
// vector walk is not active; memoryPosition and combLoopState read them either way.
struct CombFilter {
    float filterStore;  // state of the loop low-pass
    float* buffer;      // size floats, owned
    int32_t size;
    int32_t index;
};

struct AllpassFilter {
    float* buffer;
    int32_t size;
    int32_t index;
};

inline constexpr int32_t kReverbCombs = 2 * kReverbTunings;
inline constexpr int32_t kReverbAllpasses = 2 * kReverbAllpassTunings;
inline constexpr int32_t kReverbMemories = kReverbCombs + kReverbAllpasses;

/// Where process's vector groups stand in the memories, kept from one call to the next so that a
/// call does not set it up again (see Reverb.cpp). Memory m: the combs, then the allpasses. While
/// active, it holds the positions and loop states; they go back into the filters' records when
/// the per-sample loop runs or the memories change.
struct ReverbWalk {
    float stores[kReverbCombs];     // the combs' loop states
    float* slots[kReverbMemories];  // the four floats the next group reads and writes, lowest first
    uint64_t sample;                // the next sample; counts from the set-up
    uint64_t horizonEnd;            // the guards hold what the samples before this one read below slot 0
    bool active;                    // false: the next samples set up from the filters' records
};

struct Reverb {
    float sampleRate;
    float wet;
    float dry;
    float roomSize;
    float damping;
    float width;
    CombFilter combs[kReverbCombs];           // per tuning: left, then right
    AllpassFilter allpasses[kReverbAllpasses];  // per tuning: left, then right
    ReverbWalk walk;
    int32_t shortestSize;  // the smallest of the 24 memories; 0 without memories (all or none exist)
    KernelLevel kernels;  // the inner loops process runs; every level gives the same numbers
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
void process(Reverb* reverb, float* const inputs[2], float* const outputs[2], int32_t count);
/// Where memory m (the combs, then the allpasses) is read next, and comb c's loop state; -1 and 0
/// for a null record or an index out of range.
int32_t memoryPosition(const Reverb* reverb, int32_t memory);
float combLoopState(const Reverb* reverb, int32_t comb);

}  // namespace gorak
