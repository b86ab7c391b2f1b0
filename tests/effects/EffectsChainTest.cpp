#include "engine/effects/Reverb.h"
#include "engine/effects/ShelvingEq.h"
#include "engine/effects/StereoDelay.h"

#include "engine/TruncationRounding.h"
#include "plugin/SynthCore.h"
#include "tests/effects/StereoSignal.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gorak {
namespace {

using testing::kChainSlice;
using testing::StereoSignal;

/// A test tone: a few sines, different on the two sides.
StereoSignal tone(int32_t frames)
{
    StereoSignal signal(frames);
    for (int32_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i);
        signal.left[i] = 0.3f * std::sin(0.031f * t) + 0.1f * std::sin(0.4f * t);
        signal.right[i] = 0.2f * std::sin(0.047f * t);
    }
    return signal;
}

/// renderEffects over the signal, kChainSlice samples at a time from `first` on.
void renderChain(SynthCore& core, StereoSignal& signal, int32_t first = 0, int32_t slices = -1)
{
    const TruncationRounding truncation;
    float* const outputs[2] = {signal.left.data(), signal.right.data()};
    for (int32_t start = first, n = 0; start < signal.frames() && n != slices; start += kChainSlice, ++n)
        core.renderEffects(outputs, start, std::min(kChainSlice, signal.frames() - start));
}

std::unique_ptr<SynthCore> makeCore()
{
    return std::make_unique<SynthCore>(nullptr);
}

/// What the chain needs to know of the delay or the reverb, to watch it from outside.
struct ChainedEffect {
    const char* name;
    float& (*wet)(SynthCore&);
    float (*lastLevel)(const SynthCore&);
    float* (*memory)(SynthCore&);      // the start of one of its memories
    int32_t (*memorySize)(SynthCore&);
    int32_t (*position)(SynthCore&);   // where that memory is read next
};

const ChainedEffect kChainedEffects[] = {
    {"delay", [](SynthCore& c) -> float& { return c.delay->wet; },
     [](const SynthCore& c) { return c.lastDelayLevel; },
     [](SynthCore& c) { return c.delay->lines[0].buffer; },
     [](SynthCore& c) { return c.delay->lines[0].length; },
     [](SynthCore& c) { return static_cast<int32_t>(c.delay->lines[0].cursor - c.delay->lines[0].buffer); }},
    {"reverb", [](SynthCore& c) -> float& { return c.reverb->wet; },
     [](const SynthCore& c) { return c.lastReverbLevel; },
     [](SynthCore& c) { return c.reverb->combs[0].buffer; },
     [](SynthCore& c) { return c.reverb->combs[0].size; },
     [](SynthCore& c) { return c.reverb->combs[0].index; }},
};

bool allZero(const float* memory, int32_t size)
{
    return std::all_of(memory, memory + size, [](float v) { return v == 0.0f; });
}

// A level that returns to 0 clears its effect once, on the first slice at 0; after that the
// effect is neither run nor cleared until the level rises again.
TEST(EffectsChain, ALevelBackAtZeroClearsItsEffectOnceAndThenLeavesItAlone)
{
    for (const ChainedEffect& effect : kChainedEffects) {
        SCOPED_TRACE(effect.name);
        auto core = makeCore();
        setLength(core->delay, 0, 1000);
        setLength(core->delay, 1, 1000);
        StereoSignal signal = tone(20 * kChainSlice);

        effect.wet(*core) = 0.5f;
        renderChain(*core, signal, 0, 8);
        EXPECT_EQ(effect.lastLevel(*core), 0.5f);
        ASSERT_FALSE(allZero(effect.memory(*core), effect.memorySize(*core)));

        effect.wet(*core) = 0.0f;
        const int32_t position = effect.position(*core);
        renderChain(*core, signal, 8 * kChainSlice, 1);
        EXPECT_TRUE(allZero(effect.memory(*core), effect.memorySize(*core))) << "cleared";
        EXPECT_EQ(effect.position(*core), position) << "not run";
        EXPECT_EQ(effect.lastLevel(*core), 0.0f);

        effect.memory(*core)[0] = 0.75f;
        renderChain(*core, signal, 9 * kChainSlice, 5);
        EXPECT_EQ(effect.memory(*core)[0], 0.75f) << "not cleared again";
        EXPECT_EQ(effect.position(*core), position) << "not run while the level stays 0";

        effect.wet(*core) = 0.25f;
        renderChain(*core, signal, 14 * kChainSlice, 1);
        EXPECT_NE(effect.position(*core), position) << "runs again";
        EXPECT_EQ(effect.lastLevel(*core), 0.25f);
    }
}

TEST(EffectsChain, AnEffectAtZeroFromTheStartIsNeverRunNorCleared)
{
    auto core = makeCore();
    core->delay->wet = 0.0f;
    core->reverb->wet = 0.0f;
    for (const ChainedEffect& effect : kChainedEffects)
        effect.memory(*core)[0] = 0.5f;
    StereoSignal signal = tone(10 * kChainSlice);
    renderChain(*core, signal);
    for (const ChainedEffect& effect : kChainedEffects) {
        EXPECT_EQ(effect.memory(*core)[0], 0.5f) << effect.name;
        EXPECT_EQ(effect.position(*core), 0) << effect.name;
        EXPECT_EQ(effect.lastLevel(*core), 0.0f) << effect.name;
    }
}

// The chain is the delay, then the reverb, then the equaliser, in place on the slice it is
// given; samples outside the slice are not touched.
TEST(EffectsChain, RunsDelayThenReverbThenEqualiserOnTheSliceInPlace)
{
    auto core = makeCore();
    core->delay->wet = 0.4f;
    core->delay->dry = 0.8f;
    core->delay->lines[0].feedback = core->delay->lines[1].feedback = 0.6f;
    setLength(core->delay, 0, 333);
    setLength(core->delay, 1, 333);
    core->reverb->wet = 0.3f;
    core->reverb->dry = 0.7f;

    StereoDelay* delay = createStereoDelay(44100.0f, 5000);
    Reverb* reverb = createReverb(44100.0f);
    ShelvingEq* equaliser = createShelvingEq(44100.0f, 150.0f, 12.0f, 10000.0f, 12.0f);
    delay->wet = 0.4f;
    delay->dry = 0.8f;
    delay->lines[0].feedback = delay->lines[1].feedback = 0.6f;
    setLength(delay, 0, 333);
    setLength(delay, 1, 333);
    reverb->wet = 0.3f;
    reverb->dry = 0.7f;

    constexpr int32_t kFirst = 100;
    constexpr int32_t kSlices = 6;
    StereoSignal chained = tone(kFirst + kSlices * kChainSlice + 50);
    StereoSignal expected = chained;
    std::fill(chained.left.begin(), chained.left.begin() + kFirst, 7.0f);
    std::fill(chained.left.end() - 50, chained.left.end(), 7.0f);
    renderChain(*core, chained, kFirst, kSlices);

    {
        const TruncationRounding truncation;
        for (int32_t n = 0; n < kSlices; ++n) {
            const int32_t start = kFirst + n * kChainSlice;
            float* const pair[2] = {expected.left.data() + start, expected.right.data() + start};
            process(delay, pair, pair, kChainSlice);
            process(reverb, pair, pair, kChainSlice);
            process(equaliser, pair, pair, kChainSlice);
        }
    }
    for (int32_t i = kFirst; i < kFirst + kSlices * kChainSlice; ++i) {
        ASSERT_EQ(chained.left[i], expected.left[i]) << i;
        ASSERT_EQ(chained.right[i], expected.right[i]) << i;
    }
    EXPECT_TRUE(std::all_of(chained.left.begin(), chained.left.begin() + kFirst, [](float v) { return v == 7.0f; }));
    EXPECT_TRUE(std::all_of(chained.left.end() - 50, chained.left.end(), [](float v) { return v == 7.0f; }));
    destroy(delay);
    destroy(reverb);
    destroy(equaliser);
}

TEST(EffectsChain, BothLevelsAtZeroLeaveTheSignalThroughTheEqualiserOnly)
{
    auto core = makeCore();
    core->delay->wet = 0.0f;
    core->reverb->wet = 0.0f;
    StereoSignal chained = tone(10 * kChainSlice);
    StereoSignal expected = chained;
    renderChain(*core, chained);

    ShelvingEq* equaliser = createShelvingEq(44100.0f, 150.0f, 12.0f, 10000.0f, 12.0f);
    testing::processInPlace(equaliser, expected);
    destroy(equaliser);
    EXPECT_EQ(chained.left, expected.left);
    EXPECT_EQ(chained.right, expected.right);
}

// The meter sums take the absolute values of the finished samples, after the equaliser (which
// lifts the low tone well above its input), and add up across slices.
TEST(EffectsChain, MeterSumsAddTheAbsoluteFinishedSamples)
{
    auto core = makeCore();
    core->delay->wet = 0.0f;
    core->reverb->wet = 0.0f;
    StereoSignal signal(2 * kChainSlice);
    std::fill(signal.left.begin(), signal.left.end(), -0.1f);
    std::fill(signal.right.begin(), signal.right.end(), 0.05f);
    renderChain(*core, signal);

    double left = 0.0;
    double right = 0.0;
    for (int32_t i = 0; i < signal.frames(); ++i) {
        left += std::fabs(signal.left[i]);
        right += std::fabs(signal.right[i]);
    }
    EXPECT_NEAR(core->meterSums[0], left, left * 1e-5);
    EXPECT_NEAR(core->meterSums[1], right, right * 1e-5);
    EXPECT_GT(core->meterSums[0], 1.5 * 0.1 * signal.frames()) << "the equalised signal";
}

struct EffectFailure {
    const char* name;
    size_t bytes;  // the allocation refused while the plug-in is built
    bool delay, reverb, equaliser;  // which effects it has afterwards
};

// An effect that cannot be created stays absent; the plug-in keeps playing with the others.
TEST(EffectsChainAllocation, AnEffectThatCouldNotBeCreatedIsSkipped)
{
    const EffectFailure cases[] = {
        {"delay record", sizeof(StereoDelay), false, true, true},
        {"delay line", sizeof(float) * 220500, false, true, true},
        {"reverb record", sizeof(Reverb), true, false, true},
        {"reverb comb", sizeof(float) * 1116, true, false, true},
        {"equaliser record", sizeof(ShelvingEq), true, true, false},
    };
    for (const EffectFailure& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SynthCore> core;
        {
            const testing::AllocationFailure failure(c.bytes);
            core = makeCore();
            EXPECT_GE(failure.refused(), 1);
        }
        EXPECT_EQ(core->delay != nullptr, c.delay);
        EXPECT_EQ(core->reverb != nullptr, c.reverb);
        EXPECT_EQ(core->equaliser != nullptr, c.equaliser);

        core->setSampleRate(48000.0f);
        core->resume();
        StereoSignal signal = tone(4 * kChainSlice);
        renderChain(*core, signal);
        EXPECT_TRUE(std::all_of(signal.left.begin(), signal.left.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_GT(core->meterSums[0], 0.0f);

        std::vector<float> left(512), right(512);
        float* outputs[2] = {left.data(), right.data()};
        core->processReplacing(nullptr, outputs, 512);
        core->process(nullptr, outputs, 512);
    }
}

/// A plug-in moved to 48 kHz, with allocations of the given size refused during the move.
std::unique_ptr<SynthCore> coreAt48kHz(std::optional<size_t> refusedBytes = std::nullopt)
{
    auto core = makeCore();
    std::optional<testing::AllocationFailure> failure;
    if (refusedBytes)
        failure.emplace(*refusedBytes);
    core->setSampleRate(48000.0f);
    return core;
}

// A delay or reverb left without memory by a failed rate change passes the slice through as if
// its level were 0.
TEST(EffectsChainAllocation, AnEffectWithoutMemoryPassesTheSignalOn)
{
    for (const ChainedEffect& effect : kChainedEffects) {
        SCOPED_TRACE(effect.name);
        const bool delayFails = std::string(effect.name) == "delay";
        auto broken = coreAt48kHz(delayFails ? sizeof(float) * 240000 : sizeof(float) * 1214);
        auto reference = coreAt48kHz();
        if (delayFails) {
            EXPECT_EQ(broken->delay->capacity, 0);
            EXPECT_EQ(broken->delay->lines[0].buffer, nullptr);
        } else {
            EXPECT_EQ(broken->reverb->combs[0].buffer, nullptr);
            EXPECT_EQ(broken->reverb->sampleRate, 0.0f);
        }
        for (SynthCore* core : {broken.get(), reference.get()}) {
            core->delay->wet = 0.5f;
            core->reverb->wet = 0.5f;
            setLength(core->delay, 0, 500);
            setLength(core->delay, 1, 500);
        }
        effect.wet(*reference) = 0.0f;

        StereoSignal fromBroken = tone(20 * kChainSlice);
        StereoSignal fromReference = fromBroken;
        renderChain(*broken, fromBroken);
        renderChain(*reference, fromReference);
        EXPECT_EQ(fromBroken.left, fromReference.left);
        EXPECT_EQ(fromBroken.right, fromReference.right);

        effect.wet(*broken) = 0.0f;
        renderChain(*broken, fromBroken);  // the chain's clear skips the missing memory
        broken->resume();
    }
}

}  // namespace
}  // namespace gorak
