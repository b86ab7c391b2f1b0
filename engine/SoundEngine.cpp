// Construction and the lifecycle steps: the sample rate, the scratch, resume and the two resets.

#include "engine/SoundEngine.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace gorak {

SoundEngine::SoundEngine(ParameterView parameterValues, EngineListener& engineListener)
    : parameters(parameterValues), listener(engineListener), effects(kConstructionSampleRateHz)
{
    // Quarter-wave tables for the pan law and the drive curve. The angle step and pi/2 are
    // single-precision constants; the products and the functions are taken in double precision.
    for (int32_t i = 0; i < kQuarterWaveTableSize; ++i) {
        const double angle = static_cast<double>(i) * static_cast<double>(kQuarterWaveAngleStep)
                             * static_cast<double>(kHalfPi);
        panCosTable[i] = static_cast<float>(std::cos(angle));
        panSinTable[i] = static_cast<float>(std::sin(angle));
    }

    setKernelLevel(detectedKernelLevel());
    eventQueue.reset();
    resetEngine();
    resetControllers();
    tickCountdown = 0.0f;
}

void SoundEngine::setKernelLevel(KernelLevel level)
{
    kernelLevel = level < detectedKernelLevel() ? level : detectedKernelLevel();
    kernels = voiceKernels(kernelLevel);
    effects.setKernelLevel(kernelLevel);
}

bool SoundEngine::setSampleRate(float rate)
{
    if (!(rate >= kLowestSampleRateHz && rate <= kHighestSampleRateHz))
        return false;
    sampleRate = rate;
    effects.setSampleRate(rate);
    return true;
}

void SoundEngine::setBlockSize(int32_t frames)
{
    frames = std::min(frames, kLargestScratchFrames);
    if (frames == scratchLength)
        return;
    scratch.reset();
    scratchLength = 0;
    scratchChannels[0] = scratchChannels[1] = nullptr;
    if (frames <= 0)
        return;
    scratch.reset(new (std::nothrow) float[2 * static_cast<size_t>(frames)]);
    if (scratch == nullptr)
        return;
    scratchLength = frames;
    scratchChannels[0] = scratch.get();
    scratchChannels[1] = scratch.get() + frames;
}

void SoundEngine::resume()
{
    effects.clear();
    sections[0] = VoiceSection{};
    sections[1] = VoiceSection{};
    sections[1].panSide = 1;
    noteStack.clear();
    activityCountdown = 0;
    activityReported = 0;
    meterLevels[0] = meterLevels[1] = 0.0f;
    meterSums[0] = meterSums[1] = 0.0f;
    // The slice in progress starts over with the cleared sections.
    slice = SliceProgress{};
    nextSliceLength = static_cast<int32_t>(tickCountdown);
}

void SoundEngine::resetEngine()
{
    sections[0].envState = kEnvelopeRelease;
    sections[1].envState = kEnvelopeRelease;
    sections[0].panSide = 0;
    sections[1].panSide = 1;
    noteStack.clear();
    activityCountdown = 0;
    activityReported = 0;
    bendCurrent = 0.5f;
}

void SoundEngine::resetControllers()
{
    channelVolume = 1.0f;
    bendFactor = 1.0f;
    bendOfFactor = InputMemo{};  // bendFactor no longer follows from bendCurrent
    bendTarget = 0.5f;
}

}  // namespace gorak
