#include "engine/effects/Reverb.h"

#include <algorithm>
#include <new>

namespace gorak {

namespace {

constexpr int32_t kMemoryCount = 2 * kReverbTunings + 2 * kReverbAllpassTunings;

/// trunc(milliseconds x rate x 0.001), or 0 when that is not a usable size.
int32_t memorySize(float milliseconds, float sampleRate)
{
    constexpr float kLargestSize = 2147483520.0f;  // the largest float below 2^31
    const float samples = milliseconds * sampleRate * kSecondsPerMillisecond;
    if (!(samples >= 1.0f && samples <= kLargestSize))
        return 0;
    return static_cast<int32_t>(samples);
}

float tuningMs(const float* table, int32_t memory)
{
    const bool right = (memory & 1) != 0;
    return right ? table[memory / 2] + kStereoSpreadMs : table[memory / 2];
}

/// Allocates a zeroed memory of the given size (0: fails). Keeps a position that still lies
/// inside the new memory and wraps one beyond it, so every index stays within its buffer.
template <typename Filter>
bool allocate(Filter& filter, int32_t size)
{
    filter.buffer = size > 0 ? new (std::nothrow) float[static_cast<size_t>(size)]() : nullptr;
    if (filter.buffer == nullptr)
        return false;
    filter.size = size;
    filter.index = filter.index % size;
    return true;
}

template <typename Filter>
void release(Filter& filter)
{
    delete[] filter.buffer;
    filter.buffer = nullptr;
    filter.size = 0;
    filter.index = 0;
}

void releaseAll(Reverb& reverb)
{
    for (CombFilter& comb : reverb.combs)
        release(comb);
    for (AllpassFilter& allpass : reverb.allpasses)
        release(allpass);
}

bool hasMemories(const Reverb& reverb)
{
    for (const CombFilter& comb : reverb.combs) {
        if (comb.buffer == nullptr)
            return false;
    }
    for (const AllpassFilter& allpass : reverb.allpasses) {
        if (allpass.buffer == nullptr)
            return false;
    }
    return true;
}

// Memories are walked downward, wrapping from 0 to size - 1.
inline void stepBack(int32_t& index, int32_t size)
{
    if (--index < 0)
        index = size - 1;
}

inline float runComb(CombFilter& comb, float input, float feedback, float damp1, float damp2)
{
    const float y = comb.buffer[comb.index];
    comb.filterStore = y * damp2 + comb.filterStore * damp1;
    comb.buffer[comb.index] = input + comb.filterStore * feedback;
    stepBack(comb.index, comb.size);
    return y;
}

inline float runAllpass(AllpassFilter& allpass, float input)
{
    const float b = allpass.buffer[allpass.index];
    allpass.buffer[allpass.index] = input + b * kAllpassFeedback;
    stepBack(allpass.index, allpass.size);
    return b - input;
}

}  // namespace

Reverb* createReverb(float sampleRate)
{
    Reverb* reverb = new (std::nothrow) Reverb{};
    if (reverb == nullptr)
        return nullptr;
    reverb->wet = kReverbDefaultWet;
    reverb->dry = kReverbDefaultDry;
    reverb->roomSize = kReverbDefaultRoomSize;
    reverb->damping = kReverbDefaultDamping;
    reverb->width = kReverbDefaultWidth;
    reverb->kernels = detectedKernelLevel();
    if (setSampleRate(reverb, sampleRate) == 0) {
        destroy(reverb);
        return nullptr;
    }
    return reverb;
}

void destroy(Reverb* reverb)
{
    if (reverb == nullptr)
        return;
    releaseAll(*reverb);
    delete reverb;
}

// After a failed allocation the reverb has no memories and a sample rate of 0, so that a later
// call, even for the same rate, tries again. Until then process leaves the signal unchanged.
int32_t setSampleRate(Reverb* reverb, float sampleRate)
{
    if (reverb == nullptr || sampleRate == reverb->sampleRate)
        return 0;
    reverb->sampleRate = sampleRate;
    for (CombFilter& comb : reverb->combs) {
        delete[] comb.buffer;
        comb.buffer = nullptr;
    }
    for (AllpassFilter& allpass : reverb->allpasses) {
        delete[] allpass.buffer;
        allpass.buffer = nullptr;
    }

    int32_t allocated = 0;
    for (int32_t i = 0; i < 2 * kReverbTunings; ++i)
        allocated += allocate(reverb->combs[i], memorySize(tuningMs(CombTuningMs, i), sampleRate));
    for (int32_t i = 0; i < 2 * kReverbAllpassTunings; ++i)
        allocated += allocate(reverb->allpasses[i], memorySize(tuningMs(AllpassTuningMs, i), sampleRate));
    if (allocated != kMemoryCount) {
        releaseAll(*reverb);
        reverb->sampleRate = 0.0f;
        return 0;
    }
    return kMemoryCount;
}

void clear(Reverb* reverb)
{
    if (reverb == nullptr)
        return;
    for (CombFilter& comb : reverb->combs) {
        if (comb.buffer != nullptr)
            std::fill(comb.buffer, comb.buffer + comb.size, 0.0f);
    }
    for (AllpassFilter& allpass : reverb->allpasses) {
        if (allpass.buffer != nullptr)
            std::fill(allpass.buffer, allpass.buffer + allpass.size, 0.0f);
    }
}

void setMix(Reverb* reverb, float wet, float dry)
{
    if (reverb == nullptr)
        return;
    reverb->wet = wet;
    reverb->dry = dry;
}

void setRoomSize(Reverb* reverb, float roomSize)
{
    if (reverb != nullptr)
        reverb->roomSize = roomSize;
}

void setDamping(Reverb* reverb, float damping)
{
    if (reverb != nullptr)
        reverb->damping = damping;
}

void process(Reverb* reverb, float* const inputs[2], float* const outputs[2], int32_t count)
{
    if (reverb == nullptr || inputs == nullptr || outputs == nullptr || !hasMemories(*reverb))
        return;
    const float* const inLeft = inputs[0];
    const float* const inRight = inputs[1];
    float* const outLeft = outputs[0];
    float* const outRight = outputs[1];
    if (inLeft == nullptr || inRight == nullptr || outLeft == nullptr || outRight == nullptr)
        return;

    const float feedback = reverb->roomSize * kRoomScale + kRoomOffset;
    const float damp1 = reverb->damping * kDampingScale;
    const float damp2 = 1.0f - damp1;
    const float dryOffset = (1.0f - reverb->dry) * -1.0f;
    const float wet1 = reverb->wet * kReverbWetScale * (reverb->width * 0.5f + 0.5f);
    const float wet2 = reverb->wet * kReverbWetScale * ((1.0f - reverb->width) * 0.5f);

    CombFilter* const combs = reverb->combs;
    AllpassFilter* const allpasses = reverb->allpasses;
    for (int32_t i = 0; i < count; ++i) {
        const float left = inLeft[i];
        const float right = inRight[i];
        const float x = (left + right) * kReverbInputGain - kLoopInputOffset;
        float accLeft = 0.0f;
        float accRight = 0.0f;
        for (int32_t k = 0; k < kReverbTunings; ++k) {
            accLeft = accLeft + runComb(combs[2 * k], x, feedback, damp1, damp2);
            accRight = accRight + runComb(combs[2 * k + 1], x, feedback, damp1, damp2);
        }
        for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
            accLeft = runAllpass(allpasses[2 * k], accLeft);
            accRight = runAllpass(allpasses[2 * k + 1], accRight);
        }
        outLeft[i] = outLeft[i] + dryOffset * left + accLeft * wet1 + accRight * wet2;
        outRight[i] = outRight[i] + dryOffset * right + accRight * wet1 + accLeft * wet2;
    }
}

}  // namespace gorak
