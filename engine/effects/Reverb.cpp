#include "engine/effects/Reverb.h"

#include "engine/ChannelsApart.h"
#include "engine/effects/ReverbGroups.h"
#include "engine/effects/ReverbSteps.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gorak {

namespace {

constexpr int32_t kMemoryCount = 2 * kReverbTunings + 2 * kReverbAllpassTunings;

// The vector groups need memories of two groups at least (a run may not reach a memory's slots
// twice); shorter ones, at rates far below the engine's, take the per-sample loop.
constexpr int32_t kShortestGroupedSize = 2 * kReverbGroup;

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

/// Allocates a zeroed memory of the given size (0: fails), with the vector groups' guard below
/// its slot 0 (see ReverbGroups.h). Keeps a position that still lies inside the new memory and
/// wraps one beyond it, so every index stays within its buffer.
template <typename Filter>
bool allocate(Filter& filter, int32_t& index, int32_t size)
{
    float* const memory = size > 0 ? new (std::nothrow) float[static_cast<size_t>(size) + kReverbGuard]() : nullptr;
    if (memory == nullptr)
        return false;
    filter.buffer = memory + kReverbGuard;
    filter.size = size;
    index = index % size;
    return true;
}

template <typename Filter>
void freeMemory(Filter& filter)
{
    if (filter.buffer != nullptr)
        delete[] (filter.buffer - kReverbGuard);
    filter.buffer = nullptr;
}

template <typename Filter>
void release(Filter& filter)
{
    freeMemory(filter);
    filter.size = 0;
}

void releaseAll(Reverb& reverb)
{
    for (CombFilter& comb : reverb.combs)
        release(comb);
    for (AllpassFilter& allpass : reverb.allpasses)
        release(allpass);
    std::fill(std::begin(reverb.index), std::end(reverb.index), 0);
}

// Memories are walked downward, wrapping from 0 to size - 1.
inline void stepBack(int32_t& index, int32_t size)
{
    if (--index < 0)
        index = size - 1;
}

/// One sample through a comb at its index: its slot's value, which the comb's loop then replaces.
inline float runComb(const CombFilter& comb, int32_t& index, float& filterStore, float input, const ReverbGains& gains)
{
    const float y = comb.buffer[index];
    comb.buffer[index] = combFeedback(y, filterStore, input, gains);
    stepBack(index, comb.size);
    return y;
}

/// One sample through an allpass at its index: signal becomes its output.
inline void runAllpass(const AllpassFilter& allpass, int32_t& index, float& signal)
{
    const float b = allpass.buffer[index];
    allpass.buffer[index] = allpassFeed(b, signal);
    signal = allpassOutput(b, signal);
    stepBack(index, allpass.size);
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
    setKernelLevel(reverb, detectedKernelLevel());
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
    for (CombFilter& comb : reverb->combs)
        freeMemory(comb);
    for (AllpassFilter& allpass : reverb->allpasses)
        freeMemory(allpass);

    int32_t allocated = 0;
    for (int32_t i = 0; i < kReverbCombs; ++i)
        allocated += allocate(reverb->combs[i], reverb->index[i], memorySize(tuningMs(CombTuningMs, i), sampleRate));
    for (int32_t i = 0; i < kReverbAllpasses; ++i) {
        allocated += allocate(reverb->allpasses[i], reverb->index[kReverbCombs + i],
                              memorySize(tuningMs(AllpassTuningMs, i), sampleRate));
    }
    if (allocated != kMemoryCount) {
        releaseAll(*reverb);
        reverb->sampleRate = 0.0f;
        reverb->shortestSize = 0;
        return 0;
    }
    reverb->shortestSize = reverb->combs[0].size;
    for (const CombFilter& comb : reverb->combs)
        reverb->shortestSize = std::min(reverb->shortestSize, comb.size);
    for (const AllpassFilter& allpass : reverb->allpasses)
        reverb->shortestSize = std::min(reverb->shortestSize, allpass.size);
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

const ReverbKernels* reverbKernels(KernelLevel level)
{
    return kernelsOfLevel<ReverbKernels>(level, GORAK_SSE2_TABLE(detail::kSse2ReverbKernels),
                                         GORAK_AVX2_TABLE(detail::kAvx2ReverbKernels));
}

void setKernelLevel(Reverb* reverb, KernelLevel level)
{
    if (reverb != nullptr)
        reverb->kernels = reverbKernels(level);
}

namespace {

ReverbGains gainsOf(const Reverb& reverb)
{
    ReverbGains gains;
    gains.feedback = reverb.roomSize * kRoomScale + kRoomOffset;
    gains.damp1 = reverb.damping * kDampingScale;
    gains.damp2 = 1.0f - gains.damp1;
    gains.dryOffset = (1.0f - reverb.dry) * -1.0f;
    gains.wet1 = reverb.wet * kReverbWetScale * (reverb.width * 0.5f + 0.5f);
    gains.wet2 = reverb.wet * kReverbWetScale * ((1.0f - reverb.width) * 0.5f);
    return gains;
}

/// One sample, all combs and allpasses in turn: the reference order.
inline void runSample(Reverb& reverb, const ReverbGains& gains, const ReverbSignal& signal, int32_t i)
{
    const CombFilter* const combs = reverb.combs;
    const AllpassFilter* const allpasses = reverb.allpasses;
    int32_t* const combIndex = reverb.index;
    int32_t* const allpassIndex = reverb.index + kReverbCombs;
    float* const filterStore = reverb.filterStore;
    const float left = signal.inLeft[i];
    const float right = signal.inRight[i];
    const float x = reverbInput(left, right);
    float accLeft = 0.0f;
    float accRight = 0.0f;
    for (int32_t k = 0; k < kReverbTunings; ++k) {
        const int32_t l = 2 * k;
        const int32_t r = 2 * k + 1;
        accLeft = accLeft + runComb(combs[l], combIndex[l], filterStore[l], x, gains);
        accRight = accRight + runComb(combs[r], combIndex[r], filterStore[r], x, gains);
    }
    for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
        runAllpass(allpasses[2 * k], allpassIndex[2 * k], accLeft);
        runAllpass(allpasses[2 * k + 1], allpassIndex[2 * k + 1], accRight);
    }
    signal.outLeft[i] = reverbOutput(signal.outLeft[i], left, accLeft, accRight, gains);
    signal.outRight[i] = reverbOutput(signal.outRight[i], right, accRight, accLeft, gains);
}

// A run of n samples from position p reads a memory's slots p down to p - n + 1; those below
// slot 0 stand for its top slots (slot -k for slot size - k), which are copied into its guard
// before the run and back after it (no memory is shorter than a run, so the run reaches none of
// them otherwise).

/// Memory m: the combs, then the allpasses.
struct MemoryView {
    float* buffer;
    int32_t size;
};

inline MemoryView memoryOf(const Reverb& reverb, int32_t m)
{
    if (m < kReverbCombs)
        return {reverb.combs[m].buffer, reverb.combs[m].size};
    return {reverb.allpasses[m - kReverbCombs].buffer, reverb.allpasses[m - kReverbCombs].size};
}

/// Bit m set for each memory m whose index lies below bound. The indices lie side by side, so
/// that every run, mostly one that takes no memory past its slot 0, finds the few that it does
/// with a handful of vector comparisons.
inline uint32_t memoriesBelow(const Reverb& reverb, int32_t bound)
{
    static_assert(kReverbMemories % 4 == 0 && kReverbMemories <= 32);
    uint32_t below = 0;
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi32(bound);
    for (int32_t m = 0; m < kReverbMemories; m += 4) {
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reverb.index + m));
        const int lanes = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(index, limit)));
        below |= static_cast<uint32_t>(lanes) << m;
    }
#else
    for (int32_t m = 0; m < kReverbMemories; ++m)
        below |= static_cast<uint32_t>(reverb.index[m] < bound) << m;
#endif
    return below;
}

/// memory(m) for each bit m of memories, lowest first.
template <typename Visit>
inline void forEachMemoryIn(uint32_t memories, Visit visit)
{
    for (; memories != 0; memories &= memories - 1)
        visit(static_cast<int32_t>(std::countr_zero(memories)));
}

/// Before a run of n samples: whether it takes a memory past its slot 0, in which case the
/// guards now hold the top slots it will read.
bool beginRun(Reverb& reverb, int32_t n)
{
    if (memoriesBelow(reverb, n) == 0)
        return false;
    forEachMemoryIn(memoriesBelow(reverb, n - 1), [&reverb, n](int32_t m) {
        const MemoryView memory = memoryOf(reverb, m);
        const int32_t below = n - 1 - reverb.index[m];
        std::copy_n(memory.buffer + memory.size - below, below, memory.buffer - below);
    });
    return true;
}

/// After the run: every position moves on by n; where a memory passed its slot 0, the guard slots
/// it has written go back into the top slots they stand for.
void endRun(Reverb& reverb, int32_t n, bool wrapped)
{
    for (int32_t& index : reverb.index)
        index -= n;
    if (!wrapped)
        return;
    forEachMemoryIn(memoriesBelow(reverb, 0), [&reverb](int32_t m) {
        const MemoryView memory = memoryOf(reverb, m);
        const int32_t written = -reverb.index[m] - 1;
        std::copy_n(memory.buffer - written, written, memory.buffer + memory.size - written);
        reverb.index[m] += memory.size;
    });
}

/// The whole groups of count samples through the vector kernel, in runs; returns the samples
/// done.
int32_t runGroups(Reverb& reverb, const ReverbGains& gains, const ReverbSignal& signal, int32_t count)
{
    const int32_t grouped = count / kReverbGroup * kReverbGroup;
    // A run reads no slot twice, and stays within the guards.
    const int32_t longest = std::min(kReverbRun, reverb.shortestSize) / kReverbGroup * kReverbGroup;
    for (int32_t done = 0; done < grouped;) {
        const int32_t n = std::min(longest, grouped - done);
        const bool wraps = beginRun(reverb, n);
        reverb.kernels->groups(reverb, gains,
                               {signal.inLeft + done, signal.inRight + done, signal.outLeft + done, signal.outRight + done},
                               n / kReverbGroup);
        endRun(reverb, n, wraps);
        done += n;
    }
    return grouped;
}

}  // namespace

void process(Reverb* reverb, float* const inputs[2], float* const outputs[2], int32_t count)
{
    if (reverb == nullptr || inputs == nullptr || outputs == nullptr || reverb->shortestSize == 0)
        return;
    const ReverbSignal signal{inputs[0], inputs[1], outputs[0], outputs[1]};
    if (signal.inLeft == nullptr || signal.inRight == nullptr || signal.outLeft == nullptr || signal.outRight == nullptr)
        return;

    const ReverbGains gains = gainsOf(*reverb);
    // A group reads four samples of both channels before it writes any: the groups run where no
    // channel overlaps another, but for a channel that is its own output.
    int32_t done = 0;
    if (reverb->kernels != nullptr && count > 0 && reverb->shortestSize >= kShortestGroupedSize
        && channelsApart(signal.inLeft, signal.inRight, count) && channelsApart(signal.outLeft, signal.outRight, count)
        && (signal.inLeft == signal.outLeft || channelsApart(signal.inLeft, signal.outLeft, count))
        && (signal.inRight == signal.outRight || channelsApart(signal.inRight, signal.outRight, count))
        && channelsApart(signal.inLeft, signal.outRight, count) && channelsApart(signal.inRight, signal.outLeft, count))
        done = runGroups(*reverb, gains, signal, count);
    for (int32_t i = done; i < count; ++i)
        runSample(*reverb, gains, signal, i);
}

int32_t memoryPosition(const Reverb* reverb, int32_t memory)
{
    if (reverb == nullptr || memory < 0 || memory >= kReverbMemories)
        return -1;
    return reverb->index[memory];
}

float combLoopState(const Reverb* reverb, int32_t comb)
{
    if (reverb == nullptr || comb < 0 || comb >= kReverbCombs)
        return 0.0f;
    return reverb->filterStore[comb];
}

}  // namespace gorak
