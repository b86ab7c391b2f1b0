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

constexpr int32_t kGroup = kReverbGroup;

/// Samples every memory can take before its position wraps (a memory at position p reads p, p - 1,
/// ..., 0 and then wraps).
int32_t samplesBeforeWrap(const Reverb& reverb)
{
    int32_t samples = reverb.combs[0].index + 1;
    for (const CombFilter& comb : reverb.combs)
        samples = std::min(samples, comb.index + 1);
    for (const AllpassFilter& allpass : reverb.allpasses)
        samples = std::min(samples, allpass.index + 1);
    return samples;
}

/// Lane 3 holds a group's first sample and lane 0 its last: a memory walks downward, and the four
/// slots it reads in a group are loaded as they lie in memory. Everything per sample runs in
/// this reversed lane order until the output.
inline __m128 reverseLanes(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

/// The slots of a memory's first group, and its position after a run of groups (which ends at
/// most one step past slot 0, so it wraps at most once).
template <typename Filter>
inline float* firstGroupSlots(const Filter& filter)
{
    return filter.buffer + filter.index - (kGroup - 1);
}

template <typename Filter>
inline void stepGroups(Filter& filter, int32_t groups)
{
    filter.index -= kGroup * groups;
    if (filter.index < 0)
        filter.index += filter.size;
}

/// Groups of four samples, while no memory wraps inside a group (a group reads and writes four
/// distinct slots of each memory, each read before it is written, as sample by sample). Lanes
/// that are samples run in reversed order (see reverseLanes); the mixing puts them back.
/// - Combs: the four samples a comb reads do not depend on the group's writes, so they load as
///   one vector (lanes: samples), and the channel sums add them comb after comb in the scalar
///   order. The damping filter is a recursion over samples: the slots of four combs are
///   transposed so that lanes are combs, and the recursion runs sample after sample, each lane
///   one comb's filter, then the new slots are transposed back.
/// - Allpasses: lanes are samples; a sample's value through allpass k depends on allpass k - 1's
///   value of the same sample and on slots that the group does not write.
/// - Mixing: lanes are samples, the sums in the scalar order.
void runGroups(Reverb& reverb, const ReverbGains& g, const float* inLeft, const float* inRight, float* outLeft,
               float* outRight, int32_t start, int32_t groups)
{
    constexpr int32_t kCombs = 2 * kReverbTunings;
    constexpr int32_t kAllpasses = 2 * kReverbAllpassTunings;
    constexpr int32_t kBlocks = kCombs / 4;
    CombFilter* const combs = reverb.combs;
    AllpassFilter* const allpasses = reverb.allpasses;
    const __m128 feedback = _mm_set1_ps(g.feedback);
    const __m128 damp1 = _mm_set1_ps(g.damp1);
    const __m128 damp2 = _mm_set1_ps(g.damp2);
    const __m128 allpassFeedback = _mm_set1_ps(kAllpassFeedback);
    const __m128 dryOffset = _mm_set1_ps(g.dryOffset);
    const __m128 wet1 = _mm_set1_ps(g.wet1);
    const __m128 wet2 = _mm_set1_ps(g.wet2);
    __m128 stores[kBlocks];
    for (int32_t b = 0; b < kBlocks; ++b)
        stores[b] = _mm_setr_ps(combs[4 * b].filterStore, combs[4 * b + 1].filterStore, combs[4 * b + 2].filterStore,
                                combs[4 * b + 3].filterStore);
    // No memory wraps during the run: group n reads and writes its slots 4n floats below the
    // first group's.
    float* combSlots[kCombs];
    for (int32_t c = 0; c < kCombs; ++c)
        combSlots[c] = firstGroupSlots(combs[c]);
    float* allpassSlots[kAllpasses];
    for (int32_t a = 0; a < kAllpasses; ++a)
        allpassSlots[a] = firstGroupSlots(allpasses[a]);

    for (int32_t group = 0; group < groups; ++group) {
        const int32_t i = start + group * kGroup;
        const int32_t down = -kGroup * group;
        const __m128 left = _mm_loadu_ps(inLeft + i);
        const __m128 right = _mm_loadu_ps(inRight + i);
        const __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(left, right), _mm_set1_ps(kReverbInputGain)),
                                    _mm_set1_ps(kLoopInputOffset));
        const __m128 xs[kGroup] = {_mm_shuffle_ps(x, x, 0x00), _mm_shuffle_ps(x, x, 0x55), _mm_shuffle_ps(x, x, 0xAA),
                                   _mm_shuffle_ps(x, x, 0xFF)};

        // The channel sums in reversed lane order, as the memories give their samples.
        __m128 accLeft = _mm_setzero_ps();
        __m128 accRight = _mm_setzero_ps();
        for (int32_t b = 0; b < kBlocks; ++b) {
            // rows[c]: comb 4b + c over the four samples, reversed.
            __m128 rows[4];
            for (int32_t c = 0; c < 4; ++c)
                rows[c] = _mm_loadu_ps(combSlots[4 * b + c] + down);
            // Combs 4b and 4b + 2 are left, 4b + 1 and 4b + 3 right: comb order within each sum.
            accLeft = _mm_add_ps(accLeft, rows[0]);
            accRight = _mm_add_ps(accRight, rows[1]);
            accLeft = _mm_add_ps(accLeft, rows[2]);
            accRight = _mm_add_ps(accRight, rows[3]);
            // Now rows[3 - s]: the four combs at sample s.
            _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
            __m128 store = stores[b];
            for (int32_t s = 0; s < kGroup; ++s) {
                __m128& row = rows[kGroup - 1 - s];
                store = _mm_add_ps(_mm_mul_ps(row, damp2), _mm_mul_ps(store, damp1));
                row = _mm_add_ps(xs[s], _mm_mul_ps(store, feedback));
            }
            stores[b] = store;
            _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
            for (int32_t c = 0; c < 4; ++c)
                _mm_storeu_ps(combSlots[4 * b + c] + down, rows[c]);
        }

        for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
            for (int32_t side = 0; side < 2; ++side) {
                float* const slots = allpassSlots[2 * k + side] + down;
                __m128& acc = side == 0 ? accLeft : accRight;
                const __m128 b = _mm_loadu_ps(slots);
                _mm_storeu_ps(slots, _mm_add_ps(acc, _mm_mul_ps(b, allpassFeedback)));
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

    for (int32_t b = 0; b < kBlocks; ++b) {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, stores[b]);
        for (int32_t c = 0; c < 4; ++c)
            combs[4 * b + c].filterStore = lanes[c];
    }
    for (CombFilter& comb : reverb.combs)
        stepGroups(comb, groups);
    for (AllpassFilter& allpass : reverb.allpasses)
        stepGroups(allpass, groups);
}

#endif

}  // namespace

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

    const ReverbGains gains = gainsOf(*reverb);
    int32_t i = 0;
#if defined(__SSE2__)
    if (reverb->kernels != KernelLevel::kScalar && channelsApart(inLeft, inRight, count)
        && channelsApart(outLeft, outRight, count) && (inLeft == outLeft || channelsApart(inLeft, outLeft, count))
        && (inRight == outRight || channelsApart(inRight, outRight, count))
        && channelsApart(inLeft, outRight, count) && channelsApart(inRight, outLeft, count)) {
        while (count - i >= kGroup) {
            const int32_t groups = std::min(count - i, samplesBeforeWrap(*reverb)) / kGroup;
            if (groups > 0) {
#if defined(GORAK_AVX2_KERNELS)
                if (reverb->kernels == KernelLevel::kAvx2)
                    runReverbGroupsAvx2(*reverb, gains, inLeft, inRight, outLeft, outRight, i, groups);
                else
#endif
                    runGroups(*reverb, gains, inLeft, inRight, outLeft, outRight, i, groups);
                i += groups * kGroup;
            } else {
                // A memory wraps within the next four samples: one sample at a time past it.
                runSample(*reverb, gains, inLeft, inRight, outLeft, outRight, i);
                ++i;
            }
        }
    }
#endif
    for (; i < count; ++i)
        runSample(*reverb, gains, inLeft, inRight, outLeft, outRight, i);
}

}  // namespace gorak
