// The effects chain, run in place on each rendered slice: delay, reverb, equaliser, then the
// meter sums of the finished samples. The delay and the reverb are bypassed while their wet gain
// is 0 and cleared once, on the first slice after it became 0, so a level turned down erases the
// tail. An effect that could not be created is skipped.

#include "engine/effects/Reverb.h"
#include "engine/effects/ShelvingEq.h"
#include "engine/effects/StereoDelay.h"
#include "plugin/SynthCore.h"

#include <cmath>

namespace gorak {

namespace {

/// Runs an effect while its wet gain is not 0; clears it on the first slice at 0.
template <typename Effect>
void runOrClear(Effect* effect, float* const pair[2], int32_t count, float& lastLevel)
{
    if (effect == nullptr)
        return;
    if (effect->wet != 0.0f)
        process(effect, pair, pair, count);
    else if (lastLevel != 0.0f)
        clear(effect);
    lastLevel = effect->wet;
}

}  // namespace

void SynthCore::renderEffects(float* const outputs[2], int32_t start, int32_t count)
{
    float* const pair[2] = {outputs[0] + start, outputs[1] + start};
    runOrClear(delay, pair, count, lastDelayLevel);
    runOrClear(reverb, pair, count, lastReverbLevel);
    gorak::process(equaliser, pair, pair, count);

    for (int32_t i = 0; i < count; ++i) {
        meterSums[0] += std::fabs(pair[0][i]);
        meterSums[1] += std::fabs(pair[1][i]);
    }
}

}  // namespace gorak
