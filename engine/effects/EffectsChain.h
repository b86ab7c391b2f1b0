#pragma once
// The effects after the voice sections, run in place on each rendered slice: the delay (FX1),
// the reverb (FX2) and the fixed output equaliser, in that order. The chain owns the three
// records. One that cannot be created stays absent, and the chain plays on without it.
//
// Threads: process and the settings run on the audio thread; the sample rate and clear come
// from the lifecycle calls, which the host makes while no block is rendered.

#include "engine/KernelLevel.h"
#include "engine/effects/EffectPtr.h"
#include "engine/effects/Reverb.h"
#include "engine/effects/ShelvingEq.h"
#include "engine/effects/StereoDelay.h"

#include <cstdint>

namespace gorak {

namespace testing {
class EffectsChainTestView;
}

class EffectsChain {
public:
    /// The three effects for the rate: a delay of up to kDelayMaxMilliseconds, the reverb, and
    /// the equaliser with its fixed shelves.
    explicit EffectsChain(float sampleRate);
    EffectsChain(const EffectsChain&) = delete;
    EffectsChain& operator=(const EffectsChain&) = delete;

    /// The delay, then the reverb, then the equaliser (which designs its shelves anew).
    void setSampleRate(float sampleRate);
    /// The inner loops the three effects run (all levels give the same numbers).
    void setKernelLevel(KernelLevel level);
    /// Silences the delay's and the reverb's memories; the equaliser keeps its state.
    void clear();

    /// FX1: levels, feedback, and the length of both lines, limited into them.
    void setDelay(float wet, float dry, float feedback, int32_t lengthSamples);
    /// FX2.
    void setReverb(float wet, float dry, float roomSize, float damping);

    /// Runs the chain in place over count samples of both channels. The delay and the reverb are
    /// bypassed while their wet level is 0 and cleared once, on the first slice after it became
    /// 0, so a level turned down erases the tail. The equaliser always runs.
    void process(float* const pair[2], int32_t count);
    /// process, then sums[c] += |channel c's output| for each sample in turn (the output meters).
    void process(float* const pair[2], int32_t count, float sums[2]);

private:
    friend class testing::EffectsChainTestView;

    EffectPtr<StereoDelay> delay;  // FX1
    EffectPtr<Reverb> reverb;      // FX2
    EffectPtr<ShelvingEq> equaliser;
    float lastDelayLevel = 0.0f;  // the delay's wet level after the previous slice
    float lastReverbLevel = 0.0f;
};

}  // namespace gorak
