#include "engine/effects/Reverb.h"

#include "engine/ChannelsApart.h"
#include "engine/effects/ReverbGroups.h"

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gorak {

namespace {

constexpr int32_t kMemoryCount = 2 * kReverbTunings + 2 * kReverbAllpassTunings;

#if defined(__SSE2__)
void endWalk(Reverb& reverb);
#endif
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
bool allocate(Filter& filter, int32_t size)
{
    float* const memory = size > 0 ? new (std::nothrow) float[static_cast<size_t>(size) + kReverbGuard]() : nullptr;
    if (memory == nullptr)
        return false;
    filter.buffer = memory + kReverbGuard;
    filter.size = size;
    filter.index = filter.index % size;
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
    filter.index = 0;
}

void releaseAll(Reverb& reverb)
{
    for (CombFilter& comb : reverb.combs)
        release(comb);
    for (AllpassFilter& allpass : reverb.allpasses)
        release(allpass);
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
#if defined(__SSE2__)
    endWalk(*reverb);  // the positions, kept where they fit the new memories
#endif
    for (CombFilter& comb : reverb->combs)
        freeMemory(comb);
    for (AllpassFilter& allpass : reverb->allpasses)
        freeMemory(allpass);

    int32_t allocated = 0;
    for (int32_t i = 0; i < 2 * kReverbTunings; ++i)
        allocated += allocate(reverb->combs[i], memorySize(tuningMs(CombTuningMs, i), sampleRate));
    for (int32_t i = 0; i < 2 * kReverbAllpassTunings; ++i)
        allocated += allocate(reverb->allpasses[i], memorySize(tuningMs(AllpassTuningMs, i), sampleRate));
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
    // The guards too: the walk may hold a memory's latest top slots there.
    for (CombFilter& comb : reverb->combs) {
        if (comb.buffer != nullptr)
            std::fill(comb.buffer - kReverbGuard, comb.buffer + comb.size, 0.0f);
    }
    for (AllpassFilter& allpass : reverb->allpasses) {
        if (allpass.buffer != nullptr)
            std::fill(allpass.buffer - kReverbGuard, allpass.buffer + allpass.size, 0.0f);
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
inline void runSample(Reverb& reverb, const ReverbGains& g, const float* inLeft, const float* inRight,
                      float* outLeft, float* outRight, int32_t i)
{
    CombFilter* const combs = reverb.combs;
    AllpassFilter* const allpasses = reverb.allpasses;
    const float left = inLeft[i];
    const float right = inRight[i];
    const float x = (left + right) * kReverbInputGain - kLoopInputOffset;
    float accLeft = 0.0f;
    float accRight = 0.0f;
    for (int32_t k = 0; k < kReverbTunings; ++k) {
        accLeft = accLeft + runComb(combs[2 * k], x, g.feedback, g.damp1, g.damp2);
        accRight = accRight + runComb(combs[2 * k + 1], x, g.feedback, g.damp1, g.damp2);
    }
    for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
        accLeft = runAllpass(allpasses[2 * k], accLeft);
        accRight = runAllpass(allpasses[2 * k + 1], accRight);
    }
    outLeft[i] = outLeft[i] + g.dryOffset * left + accLeft * g.wet1 + accRight * g.wet2;
    outRight[i] = outRight[i] + g.dryOffset * right + accRight * g.wet1 + accLeft * g.wet2;
}

#if defined(__SSE2__)

/// Lane 3 holds a group's first sample and lane 0 its last: a memory walks downward, and the four
/// slots it reads in a group are loaded as they lie in memory. Everything per sample runs in
/// this reversed lane order until the output.
inline __m128 reverseLanes(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

/// Groups of four samples (a group reads and writes four distinct slots of each memory, each read
/// before it is written, as sample by sample). Lanes that are samples run in reversed order (see
/// reverseLanes); the mixing puts them back.
/// - Combs: the four samples a comb reads do not depend on the group's writes, so they load as
///   one vector (lanes: samples), and the channel sums add them comb after comb in the scalar
///   order. The damping filter is a recursion over samples: the slots of four combs are
///   transposed so that lanes are combs, and the recursion runs sample after sample, each lane
///   one comb's filter, then the new slots are transposed back.
/// - Allpasses: lanes are samples; a sample's value through allpass k depends on allpass k - 1's
///   value of the same sample and on slots that the group does not write.
/// - Mixing: lanes are samples, the sums in the scalar order.
void runGroupsSse2(ReverbWalk& walk, const ReverbGains& g, const ReverbSignal& signal, int32_t groups)
{
    constexpr int32_t kBlocks = kReverbCombs / 4;
    const __m128 feedback = _mm_set1_ps(g.feedback);
    const __m128 damp1 = _mm_set1_ps(g.damp1);
    const __m128 damp2 = _mm_set1_ps(g.damp2);
    const __m128 allpassFeedback = _mm_set1_ps(kAllpassFeedback);
    const __m128 dryOffset = _mm_set1_ps(g.dryOffset);
    const __m128 wet1 = _mm_set1_ps(g.wet1);
    const __m128 wet2 = _mm_set1_ps(g.wet2);
    __m128 stores[kBlocks];
    for (int32_t b = 0; b < kBlocks; ++b)
        stores[b] = _mm_loadu_ps(walk.stores + 4 * b);
    // Where each memory's four slots of the run's first group lie, lowest first: in a local
    // record, which no store of the loop can reach.
    struct {
        float* combs[kReverbCombs];
        float* allpasses[kReverbAllpasses];
    } slots;
    for (int32_t c = 0; c < kReverbCombs; ++c)
        slots.combs[c] = walk.slots[c];
    for (int32_t a = 0; a < kReverbAllpasses; ++a)
        slots.allpasses[a] = walk.slots[kReverbCombs + a];
    const float* const inLeft = signal.inLeft;
    const float* const inRight = signal.inRight;
    float* const outLeft = signal.outLeft;
    float* const outRight = signal.outRight;

    for (int32_t group = 0; group < groups; ++group) {
        const int32_t i = kReverbGroup * group;
        const int32_t down = -kReverbGroup * group;
        const __m128 left = _mm_loadu_ps(inLeft + i);
        const __m128 right = _mm_loadu_ps(inRight + i);
        const __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(left, right), _mm_set1_ps(kReverbInputGain)),
                                    _mm_set1_ps(kLoopInputOffset));
        const __m128 xs[kReverbGroup] = {_mm_shuffle_ps(x, x, 0x00), _mm_shuffle_ps(x, x, 0x55),
                                         _mm_shuffle_ps(x, x, 0xAA), _mm_shuffle_ps(x, x, 0xFF)};

        // The channel sums in reversed lane order, as the memories give their samples.
        __m128 accLeft = _mm_setzero_ps();
        __m128 accRight = _mm_setzero_ps();
        for (int32_t b = 0; b < kBlocks; ++b) {
            // rows[c]: comb 4b + c over the four samples, reversed.
            __m128 rows[4];
            for (int32_t c = 0; c < 4; ++c)
                rows[c] = _mm_loadu_ps(slots.combs[4 * b + c] + down);
            // Combs 4b and 4b + 2 are left, 4b + 1 and 4b + 3 right: comb order within each sum.
            accLeft = _mm_add_ps(accLeft, rows[0]);
            accRight = _mm_add_ps(accRight, rows[1]);
            accLeft = _mm_add_ps(accLeft, rows[2]);
            accRight = _mm_add_ps(accRight, rows[3]);
            // Now rows[3 - s]: the four combs at sample s.
            _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
            __m128 store = stores[b];
            for (int32_t s = 0; s < kReverbGroup; ++s) {
                __m128& row = rows[kReverbGroup - 1 - s];
                store = _mm_add_ps(_mm_mul_ps(row, damp2), _mm_mul_ps(store, damp1));
                row = _mm_add_ps(xs[s], _mm_mul_ps(store, feedback));
            }
            stores[b] = store;
            _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
            for (int32_t c = 0; c < 4; ++c)
                _mm_storeu_ps(slots.combs[4 * b + c] + down, rows[c]);
        }

        for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
            for (int32_t side = 0; side < 2; ++side) {
                float* const allpassSlots = slots.allpasses[2 * k + side] + down;
                __m128& acc = side == 0 ? accLeft : accRight;
                const __m128 b = _mm_loadu_ps(allpassSlots);
                _mm_storeu_ps(allpassSlots, _mm_add_ps(acc, _mm_mul_ps(b, allpassFeedback)));
                acc = _mm_sub_ps(b, acc);
            }
        }

        accLeft = reverseLanes(accLeft);
        accRight = reverseLanes(accRight);
        const __m128 outL = _mm_loadu_ps(outLeft + i);
        const __m128 outR = _mm_loadu_ps(outRight + i);
        _mm_storeu_ps(outLeft + i, _mm_add_ps(_mm_add_ps(_mm_add_ps(outL, _mm_mul_ps(dryOffset, left)),
                                                                _mm_mul_ps(accLeft, wet1)),
                                                     _mm_mul_ps(accRight, wet2)));
        _mm_storeu_ps(outRight + i, _mm_add_ps(_mm_add_ps(_mm_add_ps(outR, _mm_mul_ps(dryOffset, right)),
                                                                 _mm_mul_ps(accRight, wet1)),
                                                      _mm_mul_ps(accLeft, wet2)));
    }

    for (int32_t b = 0; b < kBlocks; ++b)
        _mm_storeu_ps(walk.stores + 4 * b, stores[b]);
}

using GroupsKernel = void (*)(ReverbWalk&, const ReverbGains&, const ReverbSignal&, int32_t);

GroupsKernel groupsKernel(KernelLevel level)
{
#if defined(GORAK_AVX2_KERNELS)
    if (level == KernelLevel::kAvx2)
        return runReverbGroupsAvx2;
#endif
    (void)level;
    return runGroupsSse2;
}

/// Memory m of the walk's order: the combs, then the allpasses.
struct MemoryView {
    float* buffer;
    int32_t size;
};

inline MemoryView memoryOf(const Reverb& reverb, int32_t m)
{
    if (m < kReverbCombs)
        return {reverb.combs[m].buffer, reverb.combs[m].size};
    const AllpassFilter& allpass = reverb.allpasses[m - kReverbCombs];
    return {allpass.buffer, allpass.size};
}

// A walk's slots point at the lowest of the four floats of the next group: the memory's position
// minus this.
constexpr int32_t kGroupTop = kReverbGroup - 1;

/// Moves a memory's slots by a number of floats. Through an integer: after a horizon's last
/// sample they can lie a few floats below the guard, until the next horizon moves them up.
inline void moveSlots(float*& slots, intptr_t floats)
{
    slots = reinterpret_cast<float*>(reinterpret_cast<uintptr_t>(slots) + static_cast<uintptr_t>(floats) * sizeof(float));
}

/// The slot a memory's next sample reads, relative to its slot 0: negative in its guard.
inline int32_t slotOf(const float* slots, const float* buffer)
{
    const auto bytes = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(slots) - reinterpret_cast<uintptr_t>(buffer));
    return static_cast<int32_t>(bytes / static_cast<intptr_t>(sizeof(float))) + kGroupTop;
}

/// The walk from the filters' records; the first samples prepare a horizon.
void beginWalk(Reverb& reverb)
{
    ReverbWalk& walk = reverb.walk;
    for (int32_t c = 0; c < kReverbCombs; ++c)
        walk.stores[c] = reverb.combs[c].filterStore;
    for (int32_t m = 0; m < kReverbMemories; ++m) {
        const int32_t index = m < kReverbCombs ? reverb.combs[m].index : reverb.allpasses[m - kReverbCombs].index;
        walk.slots[m] = memoryOf(reverb, m).buffer + index - kGroupTop;
    }
    walk.sample = 0;
    walk.horizonEnd = 0;
    walk.active = true;
}

/// A memory that has passed its slot 0 (the walk reads its guard): the guard slots it has written
/// back into the top slots they stand for (slot -k for slot size - k), and on from its top.
void leaveGuard(ReverbWalk& walk, int32_t m, const MemoryView& memory)
{
    const int32_t slot = slotOf(walk.slots[m], memory.buffer);
    if (slot >= 0)
        return;
    const int32_t written = -slot - 1;
    std::copy_n(memory.buffer - written, written, memory.buffer + memory.size - written);
    moveSlots(walk.slots[m], memory.size);
}

/// The guards for the next horizon samples: every memory that has passed its slot 0 goes on from
/// its top, and every memory that will pass it gets the top slots it will read in its guard
/// (the memories are longer than a horizon, so those slots do not change meanwhile).
void prepareHorizon(Reverb& reverb, int32_t horizon)
{
    ReverbWalk& walk = reverb.walk;
    for (int32_t m = 0; m < kReverbMemories; ++m) {
        const MemoryView memory = memoryOf(reverb, m);
        leaveGuard(walk, m, memory);
        const int32_t below = horizon - 1 - slotOf(walk.slots[m], memory.buffer);
        if (below > 0)
            std::copy_n(memory.buffer + memory.size - below, below, memory.buffer - below);
    }
    walk.horizonEnd = walk.sample + static_cast<uint64_t>(horizon);
}

/// The walk's positions and loop states back into the filters' records, and the walk ends.
void endWalk(Reverb& reverb)
{
    ReverbWalk& walk = reverb.walk;
    if (!walk.active)
        return;
    walk.active = false;
    for (int32_t m = 0; m < kReverbMemories; ++m)
        leaveGuard(walk, m, memoryOf(reverb, m));
    for (int32_t c = 0; c < kReverbCombs; ++c) {
        reverb.combs[c].filterStore = walk.stores[c];
        reverb.combs[c].index = slotOf(walk.slots[c], reverb.combs[c].buffer);
    }
    for (int32_t a = 0; a < kReverbAllpasses; ++a)
        reverb.allpasses[a].index = slotOf(walk.slots[kReverbCombs + a], reverb.allpasses[a].buffer);
}

/// One sample through the walk's memories and loop states, in runSample's order: where a group
/// of four does not fit.
void runSampleOnWalk(ReverbWalk& walk, const ReverbGains& g, const ReverbSignal& signal, int32_t i)
{
    const float left = signal.inLeft[i];
    const float right = signal.inRight[i];
    const float x = (left + right) * kReverbInputGain - kLoopInputOffset;
    float acc[2] = {0.0f, 0.0f};
    for (int32_t k = 0; k < kReverbTunings; ++k) {
        for (int32_t side = 0; side < 2; ++side) {
            const int32_t c = 2 * k + side;
            float* const slot = walk.slots[c] + kGroupTop;
            const float y = *slot;
            walk.stores[c] = y * g.damp2 + walk.stores[c] * g.damp1;
            *slot = x + walk.stores[c] * g.feedback;
            acc[side] = acc[side] + y;
        }
    }
    for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
        for (int32_t side = 0; side < 2; ++side) {
            float* const slot = walk.slots[kReverbCombs + 2 * k + side] + kGroupTop;
            const float b = *slot;
            *slot = acc[side] + b * kAllpassFeedback;
            acc[side] = b - acc[side];
        }
    }
    signal.outLeft[i] = signal.outLeft[i] + g.dryOffset * left + acc[0] * g.wet1 + acc[1] * g.wet2;
    signal.outRight[i] = signal.outRight[i] + g.dryOffset * right + acc[1] * g.wet1 + acc[0] * g.wet2;
}

/// count samples through the walk, set up first if it is not active, in stretches that end at
/// most at a horizon's end: groups of four, then the last count % 4 samples one at a time.
void walkSamples(Reverb& reverb, const ReverbGains& gains, const ReverbSignal& signal, int32_t count)
{
    ReverbWalk& walk = reverb.walk;
    if (!walk.active)
        beginWalk(reverb);
    const GroupsKernel kernel = groupsKernel(reverb.kernels);
    // A memory must be longer than a horizon: its top slots then wait in its guard unchanged.
    const int32_t horizon = std::min(kReverbHorizon, reverb.shortestSize);
    for (int32_t done = 0; done < count;) {
        const int32_t stretch = std::min(horizon, count - done);
        if (walk.sample + static_cast<uint64_t>(stretch) > walk.horizonEnd)
            prepareHorizon(reverb, horizon);
        const int32_t grouped = stretch / kReverbGroup * kReverbGroup;
        if (grouped > 0) {
            kernel(walk, gains, {signal.inLeft + done, signal.inRight + done, signal.outLeft + done,
                                 signal.outRight + done}, grouped / kReverbGroup);
            for (float*& slots : walk.slots)
                moveSlots(slots, -grouped);
        }
        for (int32_t i = done + grouped; i < done + stretch; ++i) {
            runSampleOnWalk(walk, gains, signal, i);
            for (float*& slots : walk.slots)
                moveSlots(slots, -1);
        }
        walk.sample += static_cast<uint64_t>(stretch);
        done += stretch;
    }
}

#endif

}  // namespace

void process(Reverb* reverb, float* const inputs[2], float* const outputs[2], int32_t count)
{
    if (reverb == nullptr || inputs == nullptr || outputs == nullptr || reverb->shortestSize == 0)
        return;
    const float* const inLeft = inputs[0];
    const float* const inRight = inputs[1];
    float* const outLeft = outputs[0];
    float* const outRight = outputs[1];
    if (inLeft == nullptr || inRight == nullptr || outLeft == nullptr || outRight == nullptr)
        return;

    const ReverbGains gains = gainsOf(*reverb);
#if defined(__SSE2__)
    if (reverb->kernels != KernelLevel::kScalar && count > 0 && reverb->shortestSize >= kShortestGroupedSize
        && channelsApart(inLeft, inRight, count) && channelsApart(outLeft, outRight, count)
        && (inLeft == outLeft || channelsApart(inLeft, outLeft, count))
        && (inRight == outRight || channelsApart(inRight, outRight, count))
        && channelsApart(inLeft, outRight, count) && channelsApart(inRight, outLeft, count)) {
        walkSamples(*reverb, gains, {inLeft, inRight, outLeft, outRight}, count);
        return;
    }
#endif
    // The per-sample loop moves the positions and loop states on in the records.
#if defined(__SSE2__)
    endWalk(*reverb);
#endif
    for (int32_t i = 0; i < count; ++i)
        runSample(*reverb, gains, inLeft, inRight, outLeft, outRight, i);
}

int32_t memoryPosition(const Reverb* reverb, int32_t memory)
{
    if (reverb == nullptr || memory < 0 || memory >= kReverbMemories)
        return -1;
#if defined(__SSE2__)
    if (reverb->walk.active) {
        const MemoryView view = memoryOf(*reverb, memory);
        const int32_t slot = slotOf(reverb->walk.slots[memory], view.buffer);
        return slot < 0 ? slot + view.size : slot;
    }
#endif
    return memory < kReverbCombs ? reverb->combs[memory].index : reverb->allpasses[memory - kReverbCombs].index;
}

float combLoopState(const Reverb* reverb, int32_t comb)
{
    if (reverb == nullptr || comb < 0 || comb >= kReverbCombs)
        return 0.0f;
#if defined(__SSE2__)
    if (reverb->walk.active)
        return reverb->walk.stores[comb];
#endif
    return reverb->combs[comb].filterStore;
}

}  // namespace gorak
