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
// The vector groups need memories longer than a group and its guard; shorter ones (at rates far
// below the engine's) take the per-sample loop.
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

/// The four slots of group n of the run, lowest first.
inline float* groupSlots(uintptr_t base, int32_t group)
{
    return reinterpret_cast<float*>(base - sizeof(float) * kReverbGroup * static_cast<uintptr_t>(group));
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
void runGroupsSse2(ReverbRun& run, const ReverbGains& g, const ReverbSignal& signal, int32_t first, int32_t groups)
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
        stores[b] = _mm_load_ps(run.stores + 4 * b);

    for (int32_t group = first; group < first + groups; ++group) {
        const int32_t i = kReverbGroup * group;
        const __m128 left = _mm_loadu_ps(signal.inLeft + i);
        const __m128 right = _mm_loadu_ps(signal.inRight + i);
        const __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(left, right), _mm_set1_ps(kReverbInputGain)),
                                    _mm_set1_ps(kLoopInputOffset));
        const __m128 xs[kReverbGroup] = {_mm_shuffle_ps(x, x, 0x00), _mm_shuffle_ps(x, x, 0x55),
                                         _mm_shuffle_ps(x, x, 0xAA), _mm_shuffle_ps(x, x, 0xFF)};

        // The channel sums in reversed lane order, as the memories give their samples.
        __m128 accLeft = _mm_setzero_ps();
        __m128 accRight = _mm_setzero_ps();
        for (int32_t b = 0; b < kBlocks; ++b) {
            float* slots[4];
            for (int32_t c = 0; c < 4; ++c)
                slots[c] = groupSlots(run.combBases[4 * b + c], group);
            // rows[c]: comb 4b + c over the four samples, reversed.
            __m128 rows[4];
            for (int32_t c = 0; c < 4; ++c)
                rows[c] = _mm_loadu_ps(slots[c]);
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
                _mm_storeu_ps(slots[c], rows[c]);
        }

        for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
            for (int32_t side = 0; side < 2; ++side) {
                float* const slots = groupSlots(run.allpassBases[2 * k + side], group);
                __m128& acc = side == 0 ? accLeft : accRight;
                const __m128 b = _mm_loadu_ps(slots);
                _mm_storeu_ps(slots, _mm_add_ps(acc, _mm_mul_ps(b, allpassFeedback)));
                acc = _mm_sub_ps(b, acc);
            }
        }

        accLeft = reverseLanes(accLeft);
        accRight = reverseLanes(accRight);
        const __m128 outL = _mm_loadu_ps(signal.outLeft + i);
        const __m128 outR = _mm_loadu_ps(signal.outRight + i);
        _mm_storeu_ps(signal.outLeft + i, _mm_add_ps(_mm_add_ps(_mm_add_ps(outL, _mm_mul_ps(dryOffset, left)),
                                                                _mm_mul_ps(accLeft, wet1)),
                                                     _mm_mul_ps(accRight, wet2)));
        _mm_storeu_ps(signal.outRight + i, _mm_add_ps(_mm_add_ps(_mm_add_ps(outR, _mm_mul_ps(dryOffset, right)),
                                                                 _mm_mul_ps(accRight, wet1)),
                                                      _mm_mul_ps(accLeft, wet2)));
    }

    for (int32_t b = 0; b < kBlocks; ++b)
        _mm_store_ps(run.stores + 4 * b, stores[b]);
}

using GroupsKernel = void (*)(ReverbRun&, const ReverbGains&, const ReverbSignal&, int32_t, int32_t);

/// One memory while the groups run: where it stands, and the group at which it next reaches its
/// slot 0 (where its position wraps after the group, and the group straddles the wrap unless it
/// starts at slot 3).
struct MemoryWalk {
    float* buffer;
    int32_t size;
    int32_t wrapGroup;
};

/// The groups of a call, from the memories' positions on, and the positions after them.
class GroupSchedule {
public:
    explicit GroupSchedule(Reverb& walked) : reverb(walked)
    {
        for (int32_t c = 0; c < kReverbCombs; ++c) {
            const CombFilter& comb = reverb.combs[c];
            run.stores[c] = comb.filterStore;
            walks[c] = start(comb.buffer, comb.size, comb.index, run.combBases[c]);
        }
        for (int32_t a = 0; a < kReverbAllpasses; ++a) {
            const AllpassFilter& allpass = reverb.allpasses[a];
            walks[kReverbCombs + a] = start(allpass.buffer, allpass.size, allpass.index, run.allpassBases[a]);
        }
        nextWrap = firstWrap();
    }

    /// groups x 4 samples of the signal.
    void runGroups(GroupsKernel kernel, const ReverbGains& gains, const ReverbSignal& signal, int32_t groups)
    {
        int32_t group = 0;
        while (group < groups) {
            const int32_t plain = std::min(groups, nextWrap) - group;
            if (plain > 0) {
                kernel(run, gains, signal, group, plain);
                group += plain;
                continue;
            }
            fillGuards(group);
            kernel(run, gains, signal, group, 1);
            wrap(group);
            ++group;
        }
        finish(groups);
    }

private:
    static MemoryWalk start(float* buffer, int32_t size, int32_t index, uintptr_t& base)
    {
        base = reinterpret_cast<uintptr_t>(buffer + index - kReverbGuard);
        return {buffer, size, index / kReverbGroup};
    }

    uintptr_t& baseOf(int32_t memory)
    {
        return memory < kReverbCombs ? run.combBases[memory] : run.allpassBases[memory - kReverbCombs];
    }

    /// The slot group `group` starts at, for a memory that has not wrapped since its base was set.
    int32_t position(int32_t memory, int32_t group)
    {
        return static_cast<int32_t>(groupSlots(baseOf(memory), group) - walks[memory].buffer) + kReverbGuard;
    }

    int32_t firstWrap() const
    {
        int32_t first = walks[0].wrapGroup;
        for (const MemoryWalk& walk : walks)
            first = std::min(first, walk.wrapGroup);
        return first;
    }

    /// Before a group that straddles a memory's wrap: its top slots below its slot 0, where the
    /// group reads them.
    void fillGuards(int32_t group)
    {
        for (const MemoryWalk& walk : walks) {
            if (walk.wrapGroup == group) {
                for (int32_t k = 1; k <= kReverbGuard; ++k)
                    walk.buffer[-k] = walk.buffer[walk.size - k];
            }
        }
    }

    /// After the group: the guards' new values back into the top slots (the ones the group did
    /// not reach are copied back unchanged), and each memory that reached its slot 0 goes on from
    /// its top.
    void wrap(int32_t group)
    {
        for (int32_t m = 0; m < kReverbMemories; ++m) {
            MemoryWalk& walk = walks[m];
            if (walk.wrapGroup != group)
                continue;
            for (int32_t k = 1; k <= kReverbGuard; ++k)
                walk.buffer[walk.size - k] = walk.buffer[-k];
            const int32_t next = position(m, group) - kReverbGroup + walk.size;
            baseOf(m) += sizeof(float) * static_cast<uintptr_t>(walk.size);
            walk.wrapGroup = group + 1 + next / kReverbGroup;
        }
        nextWrap = firstWrap();
    }

    void finish(int32_t groups)
    {
        for (int32_t c = 0; c < kReverbCombs; ++c) {
            reverb.combs[c].filterStore = run.stores[c];
            reverb.combs[c].index = position(c, groups);
        }
        for (int32_t a = 0; a < kReverbAllpasses; ++a)
            reverb.allpasses[a].index = position(kReverbCombs + a, groups);
    }

    static constexpr int32_t kReverbMemories = kReverbCombs + kReverbAllpasses;

    Reverb& reverb;
    ReverbRun run;
    MemoryWalk walks[kReverbMemories];
    int32_t nextWrap;
};

GroupsKernel groupsKernel(KernelLevel level)
{
#if defined(GORAK_AVX2_KERNELS)
    if (level == KernelLevel::kAvx2)
        return runReverbGroupsAvx2;
#endif
    (void)level;
    return runGroupsSse2;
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
    int32_t i = 0;
#if defined(__SSE2__)
    const int32_t groups = count / kReverbGroup;
    if (reverb->kernels != KernelLevel::kScalar && groups > 0 && reverb->shortestSize >= kShortestGroupedSize
        && channelsApart(inLeft, inRight, count) && channelsApart(outLeft, outRight, count)
        && (inLeft == outLeft || channelsApart(inLeft, outLeft, count))
        && (inRight == outRight || channelsApart(inRight, outRight, count))
        && channelsApart(inLeft, outRight, count) && channelsApart(inRight, outLeft, count)) {
        GroupSchedule schedule(*reverb);
        schedule.runGroups(groupsKernel(reverb->kernels), gains, {inLeft, inRight, outLeft, outRight}, groups);
        i = groups * kReverbGroup;
    }
#endif
    for (; i < count; ++i)
        runSample(*reverb, gains, inLeft, inRight, outLeft, outRight, i);
}

}  // namespace gorak
