#pragma once
// The reverb's group step (ReverbGroups.h) written once over the combs' lane type CombLanes:
// Float4 (four combs a vector) or Float8 (eight). Lanes that are samples are always a Float4 of
// the group's four samples; a memory walks downward, so the four slots a group reads load with
// lane 3 holding the group's first sample, and everything per sample runs in that reversed order
// until the output.
// - Combs: the four samples a comb reads do not depend on the group's writes, so they load as one
//   vector (lanes: samples), and the channel sums add them comb after comb in the scalar order.
//   The damping filter is a recursion over samples: the slots of CombLanes::kCount combs are
//   transposed so that lanes are combs, the recursion runs sample after sample, each lane one
//   comb's filter, and the new slots are transposed back.
// - Allpasses: lanes are samples; a sample's value through allpass k depends on allpass k - 1's
//   value of the same sample and on slots that the group does not write.
// - Mixing: lanes are samples, the sums in the scalar order.
// Everything here has internal linkage (see engine/lanes/ScalarLane.h).

#include "engine/effects/ReverbGroups.h"
#include "engine/effects/ReverbSteps.h"
#include "engine/lanes/Float4.h"

#include <cstdint>

namespace gorak {
namespace {

// A run starts from the lowest of the four slots of each memory's first group: its position
// minus this.
constexpr int32_t kGroupTop = kReverbGroup - 1;

template <typename CombLanes>
void runGroupsIn(Reverb& reverb, const ReverbGains& gainsOfRun, const ReverbSignal& signal, int32_t groups)
{
    // A local copy, which no store of the loop can reach.
    const ReverbGains gains = gainsOfRun;
    constexpr int32_t kCombsAtOnce = CombLanes::kCount;
    constexpr int32_t kCombVectors = kReverbCombs / kCombsAtOnce;
    static_assert(kReverbGroup == Float4::kCount && kCombsAtOnce % 2 == 0);
    // The memories' slots in a local record, which no store of the loop can reach (the loop never
    // takes its address, for the same reason).
    struct {
        float* combs[kReverbCombs];
        float* allpasses[kReverbAllpasses];
    } slots;
    for (int32_t c = 0; c < kReverbCombs; ++c)
        slots.combs[c] = reverb.combs[c].buffer + reverb.index[c] - kGroupTop;
    for (int32_t a = 0; a < kReverbAllpasses; ++a)
        slots.allpasses[a] = reverb.allpasses[a].buffer + reverb.index[kReverbCombs + a] - kGroupTop;
    CombLanes stores[kCombVectors];
    for (int32_t v = 0; v < kCombVectors; ++v)
        stores[v] = CombLanes::load(reverb.filterStore + kCombsAtOnce * v);

    const float* const inLeft = signal.inLeft;
    const float* const inRight = signal.inRight;
    float* const outLeft = signal.outLeft;
    float* const outRight = signal.outRight;
    for (int32_t group = 0; group < groups; ++group) {
        const int32_t i = kReverbGroup * group;
        const int32_t down = -kReverbGroup * group;
        const Float4 left = Float4::load(inLeft + i);
        const Float4 right = Float4::load(inRight + i);
        const Float4 x = reverbInput(left, right);
        const CombLanes inputs[kReverbGroup] = {CombLanes::repeat(broadcastLane<0>(x)), CombLanes::repeat(broadcastLane<1>(x)),
                                                CombLanes::repeat(broadcastLane<2>(x)), CombLanes::repeat(broadcastLane<3>(x))};

        // The channel sums, lanes in reversed order as the memories give their samples.
        Float4 accLeft = 0.0f;
        Float4 accRight = 0.0f;
        for (int32_t v = 0; v < kCombVectors; ++v) {
            // bySlot[c]: comb kCombsAtOnce x v + c over the four samples, reversed.
            Float4 bySlot[kCombsAtOnce];
            for (int32_t c = 0; c < kCombsAtOnce; ++c)
                bySlot[c] = Float4::load(slots.combs[kCombsAtOnce * v + c] + down);
            // Even combs are left, odd ones right: comb order within each sum.
            for (int32_t c = 0; c < kCombsAtOnce; c += 2) {
                accLeft += bySlot[c];
                accRight += bySlot[c + 1];
            }
            // bySample[3 - s]: the combs at sample s.
            CombLanes bySample[kReverbGroup];
            transposeFours(bySlot, bySample);
            CombLanes store = stores[v];
            for (int32_t s = 0; s < kReverbGroup; ++s) {
                CombLanes& slot = bySample[kReverbGroup - 1 - s];
                slot = combFeedback(slot, store, inputs[s], gains);
            }
            stores[v] = store;
            untransposeFours(bySample);
            for (int32_t c = 0; c < kCombsAtOnce; ++c)
                rowOfFours(bySample, c).store(slots.combs[kCombsAtOnce * v + c] + down);
        }

        for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
            for (int32_t side = 0; side < 2; ++side) {
                float* const allpassSlots = slots.allpasses[2 * k + side] + down;
                Float4& acc = side == 0 ? accLeft : accRight;
                const Float4 b = Float4::load(allpassSlots);
                allpassFeed(b, acc).store(allpassSlots);
                acc = allpassOutput(b, acc);
            }
        }

        accLeft = reversed(accLeft);
        accRight = reversed(accRight);
        const Float4 leftOutput = Float4::load(outLeft + i);
        const Float4 rightOutput = Float4::load(outRight + i);
        reverbOutput(leftOutput, left, accLeft, accRight, gains).store(outLeft + i);
        reverbOutput(rightOutput, right, accRight, accLeft, gains).store(outRight + i);
    }

    for (int32_t v = 0; v < kCombVectors; ++v)
        stores[v].store(reverb.filterStore + kCombsAtOnce * v);
}

template <typename CombLanes>
constexpr ReverbKernels reverbKernelsIn()
{
    return {runGroupsIn<CombLanes>};
}

}  // namespace
}  // namespace gorak
