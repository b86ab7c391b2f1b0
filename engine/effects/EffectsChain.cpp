/*
 * Runs delay, reverb and equaliser one after another over the same two channel buffers, so each
 * effect hears the previous one's output. Settings go straight into the effect records, and the
 * next slice reads the wet gains from there to choose between processing, clearing once and
 * skipping.
 */
#include "engine/effects/EffectsChain.h"

#include "engine/EngineTuning.h"

namespace gorak {

namespace {

/// Runs an effect while its wet gain is not 0; clears it on the first slice at 0.
template <typename Effect>
void runOrClear(Effect* effect, float* const pair[2], int32_t count, float& lastLevel)
{
    if (effect == nullptr)
        return;
    // Wet levels 0.3, 0, 0 over three slices process, clear, then do nothing.
    if (effect->wet != 0.0f)
        process(effect, pair, pair, count);
    else if (lastLevel != 0.0f)
        clear(effect);
    // Stored after the test: stored earlier, it would hide the change to 0 and the old tail would
    // survive.
    lastLevel = effect->wet;
}

}  // namespace

EffectsChain::EffectsChain(float sampleRate)
    : delay(createStereoDelay(sampleRate, kDelayMaxMilliseconds)),
      reverb(createReverb(sampleRate)),
      equaliser(createShelvingEq(sampleRate, kLowShelfHz, kLowShelfGainDb, kHighShelfHz, kHighShelfGainDb))
{
}

void EffectsChain::setSampleRate(float sampleRate)
{
    // The qualifier is needed because the member of the same name hides the free functions.
    gorak::setSampleRate(delay.get(), sampleRate);
    gorak::setSampleRate(reverb.get(), sampleRate);
    gorak::setSampleRate(equaliser.get(), sampleRate);
}

void EffectsChain::setKernelLevel(KernelLevel level)
{
    gorak::setKernelLevel(delay.get(), level);
    gorak::setKernelLevel(reverb.get(), level);
    gorak::setKernelLevel(equaliser.get(), level);
}

void EffectsChain::clear()
{
    gorak::clear(delay.get());
    gorak::clear(reverb.get());
}

void EffectsChain::setDelay(float wet, float dry, float feedback, int32_t lengthSamples)
{
    if (delay == nullptr)
        return;
    setMix(delay.get(), wet, dry);
    setFeedback(delay.get(), feedback);
    // Limited once, so both lines get the same length.
    const int32_t length = limitDelayLength(delay.get(), lengthSamples);
    setLength(delay.get(), 0, length);
    setLength(delay.get(), 1, length);
}

void EffectsChain::setReverb(float wet, float dry, float roomSize, float damping)
{
    setMix(reverb.get(), wet, dry);
    setRoomSize(reverb.get(), roomSize);
    setDamping(reverb.get(), damping);
}

void EffectsChain::process(float* const pair[2], int32_t count)
{
    runOrClear(delay.get(), pair, count, lastDelayLevel);
    runOrClear(reverb.get(), pair, count, lastReverbLevel);
    gorak::process(equaliser.get(), pair, pair, count);
}

// Shares the last levels with the other overload, so slices may alternate between the two.
void EffectsChain::process(float* const pair[2], int32_t count, float sums[2])
{
    runOrClear(delay.get(), pair, count, lastDelayLevel);
    runOrClear(reverb.get(), pair, count, lastReverbLevel);
    processAndSum(equaliser.get(), pair, count, sums);
}

}  // namespace gorak
