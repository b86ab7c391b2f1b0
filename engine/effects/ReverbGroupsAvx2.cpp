// The reverb's groups of four samples on AVX2: the SSE2 step of Reverb.cpp with eight combs per
// vector in the damping recursion. This file alone is compiled for AVX2 and uses nothing inline
// from shared headers (see KernelLevel.h).

#include "engine/effects/ReverbGroups.h"

#if defined(GORAK_AVX2_KERNELS)

#include <immintrin.h>

namespace gorak {

namespace {

constexpr int32_t kEights = kReverbCombs / 8;

inline __m128 reverseLanes(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

/// The 4 x 4 transpose within each 128-bit half: rows[k] of four combs (lanes: the group's
/// samples) become rows[k] of four samples (lanes: the combs), in both halves at once.
inline void transposeHalves(__m256 rows[4])
{
    const __m256 t0 = _mm256_unpacklo_ps(rows[0], rows[1]);
    const __m256 t1 = _mm256_unpacklo_ps(rows[2], rows[3]);
    const __m256 t2 = _mm256_unpackhi_ps(rows[0], rows[1]);
    const __m256 t3 = _mm256_unpackhi_ps(rows[2], rows[3]);
    rows[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    rows[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    rows[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    rows[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

}  // namespace

// The lanes as in Reverb.cpp's runGroupsSse2: a comb's four slots load in memory order (lane 3 the
// group's first sample); the channel sums add comb after comb in the scalar order; for the
// damping recursion, combs 8e + c and 8e + 4 + c share row c (low and high half), the transpose
// puts combs in lanes, and each lane runs one comb's recursion sample after sample.
void runReverbGroupsAvx2(ReverbWalk& walk, const ReverbGains& g, const ReverbSignal& signal, int32_t groups)
{
    const __m256 feedback = _mm256_set1_ps(g.feedback);
    const __m256 damp1 = _mm256_set1_ps(g.damp1);
    const __m256 damp2 = _mm256_set1_ps(g.damp2);
    const __m128 allpassFeedback = _mm_set1_ps(kAllpassFeedback);
    const __m128 dryOffset = _mm_set1_ps(g.dryOffset);
    const __m128 wet1 = _mm_set1_ps(g.wet1);
    const __m128 wet2 = _mm_set1_ps(g.wet2);
    // Lanes of stores[e]: combs 8e .. 8e + 7.
    __m256 stores[kEights];
    for (int32_t e = 0; e < kEights; ++e)
        stores[e] = _mm256_loadu_ps(walk.stores + 8 * e);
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
        const __m256 xs[kReverbGroup] = {
            _mm256_set_m128(_mm_shuffle_ps(x, x, 0x00), _mm_shuffle_ps(x, x, 0x00)),
            _mm256_set_m128(_mm_shuffle_ps(x, x, 0x55), _mm_shuffle_ps(x, x, 0x55)),
            _mm256_set_m128(_mm_shuffle_ps(x, x, 0xAA), _mm_shuffle_ps(x, x, 0xAA)),
            _mm256_set_m128(_mm_shuffle_ps(x, x, 0xFF), _mm_shuffle_ps(x, x, 0xFF))};

        __m128 accLeft = _mm_setzero_ps();
        __m128 accRight = _mm_setzero_ps();
        for (int32_t e = 0; e < kEights; ++e) {
            __m128 eight[8];
            for (int32_t c = 0; c < 8; ++c)
                eight[c] = _mm_loadu_ps(slots.combs[8 * e + c] + down);
            // Even combs are left, odd ones right: comb order within each sum.
            for (int32_t c = 0; c < 8; c += 2) {
                accLeft = _mm_add_ps(accLeft, eight[c]);
                accRight = _mm_add_ps(accRight, eight[c + 1]);
            }
            __m256 rows[4];
            for (int32_t c = 0; c < 4; ++c)
                rows[c] = _mm256_set_m128(eight[c + 4], eight[c]);
            // Now rows[3 - s]: the eight combs at sample s.
            transposeHalves(rows);
            __m256 store = stores[e];
            for (int32_t s = 0; s < kReverbGroup; ++s) {
                __m256& row = rows[kReverbGroup - 1 - s];
                store = _mm256_add_ps(_mm256_mul_ps(row, damp2), _mm256_mul_ps(store, damp1));
                row = _mm256_add_ps(xs[s], _mm256_mul_ps(store, feedback));
            }
            stores[e] = store;
            transposeHalves(rows);
            for (int32_t c = 0; c < 4; ++c) {
                _mm_storeu_ps(slots.combs[8 * e + c] + down, _mm256_castps256_ps128(rows[c]));
                _mm_storeu_ps(slots.combs[8 * e + c + 4] + down, _mm256_extractf128_ps(rows[c], 1));
            }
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

    for (int32_t e = 0; e < kEights; ++e)
        _mm256_storeu_ps(walk.stores + 8 * e, stores[e]);
}

}  // namespace gorak

#endif
