/*
 * Tests the reverb on its own: the sizes of its comb and allpass memories, the response to an
 * impulse, clearing, rate changes and failed allocations. Impulses are used because the arrival
 * times and heights they give can be worked out by hand from the memory sizes and gains. Positions
 * and loop states are read through helper functions rather than from the filters, and a running
 * number, combs first and allpasses after them, names the memory. A rate change replaces the
 * memories as a set, and its return value tells how many were allocated, 0 meaning none.
 */
#include "engine/effects/Reverb.h"

#include "engine/effects/EffectPtr.h"
#include "engine/effects/ReverbGroups.h"
#include "tests/effects/StereoSignal.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace gorak {
namespace {

using testing::StereoSignal;
using testing::processInPlace;

using ReverbPtr = EffectPtr<Reverb>;

/// What a memory of size floats allocates: its slots and the vector groups' guard below them.
size_t memoryBytes(size_t size)
{
    // Has to match the reverb's own request to the byte, because the allocation tests use it to
    // choose which memory is refused.
    return sizeof(float) * (size + kReverbGuard);
}

// The pointer is empty when creation fails; the test of refused rates relies on that.
ReverbPtr makeReverb(float sampleRate = 44100.0f)
{
    return ReverbPtr(createReverb(sampleRate));
}

// Expected memory sizes in samples for one rate, kept per side, whereas the reverb stores the two
// sides interleaved.
struct ReverbSizes {
    float sampleRate;
    int32_t leftCombs[kReverbTunings];
    int32_t rightCombs[kReverbTunings];
    int32_t leftAllpasses[kReverbAllpassTunings];
    int32_t rightAllpasses[kReverbAllpassTunings];
};

// The right side is longer throughout, by 23 samples at 44.1 kHz and by 25 at 48 kHz. The second
// block cannot be had by simply scaling the first: 1116 x 48000 / 44100 = 1214.69 stands as 1214,
// but 1277 gives 1389.93 and stands as 1390.
const ReverbSizes kSizeTable[] = {
    {44100.0f,
     {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617},
     {1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640},
     {556, 441, 341, 225},
     {579, 464, 364, 248}},
    {48000.0f,
     {1214, 1293, 1390, 1476, 1547, 1622, 1694, 1760},
     {1239, 1318, 1415, 1501, 1572, 1647, 1719, 1785},
     {605, 480, 371, 245},
     {630, 505, 396, 270}},
};

void expectSizes(const Reverb& reverb, const ReverbSizes& sizes)
{
    for (int32_t k = 0; k < kReverbTunings; ++k) {
        // Left filters have even indices and right ones odd: tuning 3 is found in combs 6 and 7.
        EXPECT_EQ(reverb.combs[2 * k].size, sizes.leftCombs[k]) << sizes.sampleRate << " left comb " << k;
        EXPECT_EQ(reverb.combs[2 * k + 1].size, sizes.rightCombs[k]) << sizes.sampleRate << " right comb " << k;
    }
    for (int32_t k = 0; k < kReverbAllpassTunings; ++k) {
        EXPECT_EQ(reverb.allpasses[2 * k].size, sizes.leftAllpasses[k]) << sizes.sampleRate << " left allpass " << k;
        EXPECT_EQ(reverb.allpasses[2 * k + 1].size, sizes.rightAllpasses[k])
            << sizes.sampleRate << " right allpass " << k;
    }
}

// Calls check with the buffer, size and position of each memory. The order matters: the running
// number must agree with memoryPosition's numbering, in which the first allpass follows the last
// comb.
template <typename Check>
void forEveryMemory(const Reverb& reverb, Check check)
{
    int32_t memory = 0;
    for (const CombFilter& comb : reverb.combs)
        check(comb.buffer, comb.size, memoryPosition(&reverb, memory++));
    for (const AllpassFilter& allpass : reverb.allpasses)
        check(allpass.buffer, allpass.size, memoryPosition(&reverb, memory++));
}

// The chain's test against hand-run effects leans on the room size and damping checked here, as it
// leaves both at their defaults.
TEST(ReverbCreate, StartsWithTheDefaultSettingsAndSilentMemories)
{
    ReverbPtr reverb = makeReverb();
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->sampleRate, 44100.0f);
    EXPECT_EQ(reverb->wet, 0.2f);
    EXPECT_EQ(reverb->dry, 0.8f);
    EXPECT_EQ(reverb->roomSize, 0.7f);
    EXPECT_EQ(reverb->damping, 0.5f);
    EXPECT_EQ(reverb->width, 1.0f);
    for (int32_t c = 0; c < kReverbCombs; ++c)
        EXPECT_EQ(combLoopState(reverb.get(), c), 0.0f);
    forEveryMemory(*reverb, [](const float* buffer, int32_t size, int32_t index) {
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(index, 0);
        EXPECT_TRUE(std::all_of(buffer, buffer + size, [](float v) { return v == 0.0f; }));
    });
}

TEST(ReverbSampleRate, MemorySizesFollowTheTuningTablesAtBothRates)
{
    for (const ReverbSizes& sizes : kSizeTable) {
        ReverbPtr reverb = makeReverb(sizes.sampleRate);
        ASSERT_NE(reverb, nullptr);
        expectSizes(*reverb, sizes);
    }
    ReverbPtr reverb = makeReverb(44100.0f);
    // 24 is the number of memories allocated: eight combs and four allpasses for each of two
    // sides.
    EXPECT_EQ(setSampleRate(reverb.get(), 48000.0f), 24);
    EXPECT_EQ(reverb->sampleRate, 48000.0f);
    expectSizes(*reverb, kSizeTable[1]);
    EXPECT_EQ(setSampleRate(reverb.get(), 44100.0f), 24);
    expectSizes(*reverb, kSizeTable[0]);
}

TEST(ReverbSampleRate, TheRateAlreadySetKeepsTheTail)
{
    ReverbPtr reverb = makeReverb();
    // Gets the same burst but no rate call, so a difference between the tails can only come from
    // that call.
    ReverbPtr reference = makeReverb();
    StereoSignal burst(2000);
    burst.left[0] = burst.right[0] = 1.0f;
    StereoSignal referenceBurst = burst;
    processInPlace(reverb.get(), burst);
    processInPlace(reference.get(), referenceBurst);

    const float* combMemory = reverb->combs[0].buffer;
    // 0 means that nothing was allocated, and the unchanged buffer address confirms it.
    EXPECT_EQ(setSampleRate(reverb.get(), 44100.0f), 0);
    EXPECT_EQ(reverb->combs[0].buffer, combMemory);

    StereoSignal tail(20000);
    StereoSignal referenceTail(20000);
    processInPlace(reverb.get(), tail);
    processInPlace(reference.get(), referenceTail);
    EXPECT_EQ(tail.left, referenceTail.left);
    EXPECT_EQ(tail.right, referenceTail.right);
    // Two silent tails would be equal as well, so the tail must still be heard.
    EXPECT_GT(std::fabs(tail.left[10000]) + std::fabs(tail.right[10000]), 1e-5f) << "the tail still sounds";
}

// The memories are walked downward from 0, so one sample at 48 kHz leaves every index at its
// memory's last slot, beyond the shorter memories of 44.1 kHz.
TEST(ReverbSampleRate, EveryPositionLiesInsideItsNewMemory)
{
    ReverbPtr reverb = makeReverb(48000.0f);
    StereoSignal one(1);
    processInPlace(reverb.get(), one);
    // One step down from 0 wraps to the last slot, 1214 - 1 = 1213.
    ASSERT_EQ(memoryPosition(reverb.get(), 0), 1213);

    EXPECT_EQ(setSampleRate(reverb.get(), 44100.0f), 24);
    forEveryMemory(*reverb, [](const float*, int32_t size, int32_t index) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, size);
    });
    // 1213 % 1116 = 97, so the old position is folded into the shorter memory rather than reset to
    // 0.
    EXPECT_EQ(memoryPosition(reverb.get(), 0), 1213 % 1116) << "wrapped into the new memory";

    // A position that fits is kept.
    StereoSignal more(1000);
    // 1000 steps down from 97 wrap once, to 97 - 1000 + 1116 = 213, which fits into the 1214 slots
    // of the next rate.
    processInPlace(reverb.get(), more);
    const int32_t kept = memoryPosition(reverb.get(), 0);
    EXPECT_EQ(setSampleRate(reverb.get(), 48000.0f), 24);
    EXPECT_EQ(memoryPosition(reverb.get(), 0), kept);

    // Runs on from the kept positions long enough to go round all the memories; no output is
    // compared.
    StereoSignal signal(5000);
    signal.left[0] = 1.0f;
    processInPlace(reverb.get(), signal);
}

// The first reflection of each side arrives after its shortest comb, 1116 samples on the left
// and 1139 on the right at 44.1 kHz: the input 1 x 0.015 through four allpasses and a wet
// gain of 3 x 0.2 gives 0.009. The dry part stays on its own side.
TEST(ReverbProcess, ALeftOnlyInputReverberatesInBothChannels)
{
    ReverbPtr reverb = makeReverb();
    StereoSignal signal(44100);
    signal.left[0] = 1.0f;
    processInPlace(reverb.get(), signal);

    EXPECT_NEAR(signal.left[0], 0.8f, 1e-6f) << "dry gain on the left";
    EXPECT_LT(std::fabs(signal.right[0]), 1e-8f) << "no dry signal on the right";
    for (int32_t i = 1; i < 1116; ++i)
        ASSERT_LT(std::fabs(signal.left[i]), 1e-7f) << i;
    for (int32_t i = 1; i < 1139; ++i)
        ASSERT_LT(std::fabs(signal.right[i]), 1e-7f) << i;
    EXPECT_NEAR(signal.left[1116], 0.009f, 1e-6f);
    EXPECT_NEAR(signal.right[1139], 0.009f, 1e-6f);

    double leftEnergy = 0.0;
    double rightEnergy = 0.0;
    // Starts at 1 to leave out the dry impulse, which is on the left only and would swamp the
    // reverberation.
    for (int32_t i = 1; i < signal.frames(); ++i) {
        leftEnergy += static_cast<double>(signal.left[i]) * signal.left[i];
        rightEnergy += static_cast<double>(signal.right[i]) * signal.right[i];
    }
    EXPECT_GT(rightEnergy, 1e-4);
    EXPECT_NEAR(rightEnergy / leftEnergy, 1.0, 0.5) << "both sides reverberate alike";
    EXPECT_NE(signal.left[5000], signal.right[5000]) << "the two networks differ";
}

// The comb loop's gain, read from the first comb's memory after one round trip of an impulse:
// F = 0.28 x size + 0.7 and the loop low-pass passes 1 - 0.4 x damping of the first return.
TEST(ReverbProcess, RoomSizeAndDampingSetTheCombLoopGain)
{
    struct Case {
        float roomSize;
        float damping;
        float loopGain;
    };
    // Traced for the last row: 0.28 x 0.5 + 0.7 = 0.84, and 1 - 0.4 x 0.5 = 0.8, so the loop gain
    // is 0.672.
    const Case cases[] = {
        {0.0f, 0.0f, 0.7f},
        {1.0f, 0.0f, 0.98f},
        {1.0f, 1.0f, 0.98f * 0.6f},
        {0.5f, 0.5f, 0.84f * 0.8f},
    };
    for (const Case& c : cases) {
        ReverbPtr reverb = makeReverb();
        reverb->roomSize = c.roomSize;
        reverb->damping = c.damping;
        // One sample more than the first comb's 1116 slots, so that slot 0 is written a second
        // time, by the last sample.
        StereoSignal signal(1117);
        signal.left[0] = 1.0f;
        processInPlace(reverb.get(), signal, 1);
        const CombFilter& comb = reverb->combs[0];
        // 1117 steps down from 0 in 1116 slots end at 1115, one below slot 0, which was just
        // written.
        ASSERT_EQ(memoryPosition(reverb.get(), 0), 1115);
        const float firstWrite = 1.0f * 0.015f;
        // The input is silent by now, so slot 0 holds only the first write after one pass through
        // the loop.
        const float afterRoundTrip = comb.buffer[0];
        EXPECT_NEAR(afterRoundTrip / firstWrite, c.loopGain, 1e-5f) << c.roomSize << ", " << c.damping;
        if (c.damping == 0.0f) {
            EXPECT_NEAR(combLoopState(reverb.get(), 0), firstWrite, 1e-8f) << "undamped: the store is the comb output";
        }
    }
}

TEST(ReverbProcess, RoomSizeOneGivesALongerTail)
{
    // Energy of the third second alone. The shortest comb has gone round about 79 times by its
    // start: 0.98 to that power is about 0.2, while 0.7 gives less than 1e-12, so a factor of 1000
    // leaves ample room.
    auto tailEnergy = [](float roomSize) {
        ReverbPtr reverb = makeReverb();
        reverb->roomSize = roomSize;
        reverb->damping = 0.0f;
        StereoSignal signal(3 * 44100);
        signal.left[0] = 1.0f;
        processInPlace(reverb.get(), signal);
        double energy = 0.0;
        for (int32_t i = 2 * 44100; i < signal.frames(); ++i)
            energy += static_cast<double>(signal.left[i]) * signal.left[i];
        return energy;
    };
    EXPECT_GT(tailEnergy(1.0f), 1000.0 * tailEnergy(0.0f));
}

// Clearing covers the sample memories only. Memory 3 is the second right comb; it stands for the
// positions and low-pass states that must come through unchanged.
TEST(ReverbClear, SilencesTheMemoriesAndKeepsPositionsAndLoopStates)
{
    ReverbPtr reverb = makeReverb();
    StereoSignal signal(3000);
    signal.left[0] = 1.0f;
    processInPlace(reverb.get(), signal);
    const int32_t index = memoryPosition(reverb.get(), 3);
    const float store = combLoopState(reverb.get(), 3);
    // A state of 0 could not show whether clear had kept or reset it.
    ASSERT_NE(store, 0.0f);

    clear(reverb.get());
    forEveryMemory(*reverb, [](const float* buffer, int32_t size, int32_t) {
        EXPECT_TRUE(std::all_of(buffer, buffer + size, [](float v) { return v == 0.0f; }));
    });
    EXPECT_EQ(memoryPosition(reverb.get(), 3), index);
    EXPECT_EQ(combLoopState(reverb.get(), 3), store);
}

TEST(ReverbAllocation, CreateReturnsNoneWhenTheRecordOrAMemoryCannotBeHad)
{
    // Refuses in turn the record, the first left comb and the last right allpass, so creation is
    // seen failing at the record and at both kinds of memory.
    for (size_t bytes : {sizeof(Reverb), memoryBytes(1116), memoryBytes(248)}) {
        const testing::AllocationFailure failure(bytes);
        EXPECT_EQ(createReverb(44100.0f), nullptr) << bytes;
        EXPECT_GE(failure.refused(), 1) << bytes;
    }
}

// After a failed reallocation the reverb has no memories and leaves the signal as it is; a later
// call, even for the same rate, reallocates.
TEST(ReverbAllocation, AFailedRateChangeLeavesAReverbThatPassesTheSignalThrough)
{
    ReverbPtr reverb = makeReverb();
    {
        // 1760 is the last left comb at 48 kHz. One refused memory makes the whole rate change
        // fail, and the check below finds all the buffers null.
        const testing::AllocationFailure failure(memoryBytes(1760));
        EXPECT_EQ(setSampleRate(reverb.get(), 48000.0f), 0);
    }
    // A rate of 0 matches no real rate, so the retry at 48 kHz below is not taken for the rate
    // already set.
    EXPECT_EQ(reverb->sampleRate, 0.0f);
    forEveryMemory(*reverb, [](const float* buffer, int32_t size, int32_t index) {
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(index, 0);
    });

    StereoSignal signal(1000);
    for (int32_t i = 0; i < 1000; ++i)
        signal.left[i] = signal.right[i] = std::sin(0.02f * static_cast<float>(i));
    const StereoSignal input = signal;
    processInPlace(reverb.get(), signal);
    EXPECT_EQ(signal.left, input.left);
    EXPECT_EQ(signal.right, input.right);
    // Clearing must accept the null buffers with size 0 as well.
    clear(reverb.get());

    EXPECT_EQ(setSampleRate(reverb.get(), 48000.0f), 24);
    expectSizes(*reverb, kSizeTable[1]);
}

// At 100 Hz the shortest allpass would last 225 x 100 / 44100 = 0.51 samples, less than one slot.
// Zero, negative and NaN rates give no usable size either, and creation returns null for all four.
TEST(ReverbAllocation, RatesThatGiveAnEmptyMemoryAreRefused)
{
    for (float rate : {0.0f, -48000.0f, 100.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(makeReverb(rate), nullptr) << rate;
}

TEST(EffectRecords, EveryReverbOperationAcceptsAnAbsentReverb)
{
    // The cast gives the null pointer a type, which is needed to choose the reverb's function
    // among those of the same name.
    destroy(static_cast<Reverb*>(nullptr));
    EXPECT_EQ(setSampleRate(static_cast<Reverb*>(nullptr), 44100.0f), 0);
    clear(static_cast<Reverb*>(nullptr));
    StereoSignal signal(10);
    signal.left[3] = 1.0f;
    // With no reverb the signal has to stay as it was, without even the dry gain.
    processInPlace(static_cast<Reverb*>(nullptr), signal);
    EXPECT_EQ(signal.left[3], 1.0f);
}

}  // namespace
}  // namespace gorak
