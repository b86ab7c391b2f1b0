/*
 * Tests an EffectsChain as a whole: which of its effects run on a slice, in what order, with which
 * settings, and what happens when one is absent or has no memory. Tones are rendered in steps of
 * kChainSlice, and the results are compared with effects run by hand or with a second engine. The
 * test views reach into the chain, so a test can set a level, plant a marker in an effect's memory
 * and read its position between slices. Level changes take effect only when the next slice is
 * rendered, so the tests alternate between the two. The allocation tests refuse blocks by their
 * exact byte size, which ties them to the effects' memory sizes.
 */
#include "engine/effects/Reverb.h"
#include "engine/effects/ShelvingEq.h"
#include "engine/effects/StereoDelay.h"

#include "engine/SoundEngine.h"
#include "engine/TruncationRounding.h"
#include "engine/effects/EffectsChain.h"
#include "engine/effects/ReverbGroups.h"
#include "tests/effects/StereoSignal.h"
#include "tests/engine/EngineTestView.h"
#include "tests/engine/StandaloneEngine.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gorak {
namespace {

using testing::EffectsChainTestView;
using testing::EngineTestView;
using testing::kChainSlice;
using testing::StandaloneEngine;
using testing::StereoSignal;

/// A test tone: a few sines, different on the two sides.
StereoSignal tone(int32_t frames)
{
    StereoSignal signal(frames);
    for (int32_t i = 0; i < frames; ++i) {
        // At 44.1 kHz the left side carries about 218 Hz and 2.8 kHz and stays within 0.4; the
        // right carries about 330 Hz and stays within 0.2. Swapped channels would therefore show.
        const float t = static_cast<float>(i);
        signal.left[i] = 0.3f * std::sin(0.031f * t) + 0.1f * std::sin(0.4f * t);
        signal.right[i] = 0.2f * std::sin(0.047f * t);
    }
    return signal;
}

/// The chain over the signal, kChainSlice samples at a time from `first` on.
void renderChain(EffectsChain& chain, StereoSignal& signal, int32_t first = 0, int32_t slices = -1)
{
    // Held over the whole loop. The hand-run reference further down holds one too, so that both
    // sides of an exact comparison are computed under the same setting.
    const TruncationRounding truncation;
    // n counts up from 0 and never meets the default of -1, so without a slice count the loop runs
    // to the end of the signal.
    for (int32_t start = first, n = 0; start < signal.frames() && n != slices; start += kChainSlice, ++n) {
        float* const pair[2] = {signal.left.data() + start, signal.right.data() + start};
        // The last slice is shorter when the remaining frames do not fill kChainSlice.
        chain.process(pair, std::min(kChainSlice, signal.frames() - start));
    }
}

/// renderEffects of an engine over the signal: the chain and the meter sums.
void renderEffects(SoundEngine& engine, StereoSignal& signal)
{
    const TruncationRounding truncation;
    EngineTestView view(engine);
    // Unlike the chain's process, the engine's renderEffects takes the channel starts and a
    // separate offset, so these pointers stay the same for all slices.
    float* const outputs[2] = {signal.left.data(), signal.right.data()};
    for (int32_t start = 0; start < signal.frames(); start += kChainSlice)
        view.renderEffects(outputs, start, std::min(kChainSlice, signal.frames() - start));
}

// Makes a fresh view on each call. What is written through it lands in the chain's own records, so
// views need not be kept between steps.
EffectsChainTestView inside(EffectsChain& chain)
{
    return EffectsChainTestView(chain);
}

// The same view, reached through the engine's own chain.
EffectsChainTestView inside(SoundEngine& engine)
{
    return EffectsChainTestView(EngineTestView(engine).effects());
}

/// What the chain needs to know of the delay or the reverb, to watch it from outside.
struct ChainedEffect {
    const char* name;
    // Returns a reference so that a test can set the level alone, leaving the other settings as
    // they are. It refers into the effect's record, not into the view passed by value, and so
    // outlives the call.
    float& (*wet)(EffectsChainTestView);
    // The level the chain noted when it last rendered; it follows wet only once a slice has been
    // processed.
    float (*lastLevel)(EffectsChainTestView);
    float* (*memory)(EffectsChainTestView);      // the start of one of its memories
    int32_t (*memorySize)(EffectsChainTestView);
    int32_t (*position)(EffectsChainTestView);   // where that memory is read next
};

// The lambdas capture nothing and so convert to plain function pointers. They dereference the
// record unchecked: use them only on a chain that has the effect. The delay's position is its
// cursor's distance from the buffer start; the reverb's memory 0 is its first comb.
const ChainedEffect kChainedEffects[] = {
    {"delay", [](EffectsChainTestView c) -> float& { return c.delay()->wet; },
     [](EffectsChainTestView c) { return c.lastDelayLevel(); },
     [](EffectsChainTestView c) { return c.delay()->lines[0].buffer; },
     [](EffectsChainTestView c) { return c.delay()->lines[0].length; },
     [](EffectsChainTestView c) { return static_cast<int32_t>(c.delay()->lines[0].cursor - c.delay()->lines[0].buffer); }},
    {"reverb", [](EffectsChainTestView c) -> float& { return c.reverb()->wet; },
     [](EffectsChainTestView c) { return c.lastReverbLevel(); },
     [](EffectsChainTestView c) { return c.reverb()->combs[0].buffer; },
     [](EffectsChainTestView c) { return c.reverb()->combs[0].size; },
     [](EffectsChainTestView c) { return memoryPosition(c.reverb(), 0); }},
};

// True for a size of 0 as well, so a check that a memory is not all zero also fails on an empty
// one.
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
        EffectsChain chain(44100.0f);
        // memorySize reports this length, so the zero checks below cover the first 1000 floats of
        // the delay line.
        setLength(inside(chain).delay(), 0, 1000);
        setLength(inside(chain).delay(), 1, 1000);
        StereoSignal signal = tone(20 * kChainSlice);

        effect.wet(inside(chain)) = 0.5f;
        renderChain(chain, signal, 0, 8);
        EXPECT_EQ(effect.lastLevel(inside(chain)), 0.5f);
        // Without sound in the memory the check for clearing below would pass even if nothing were
        // cleared.
        ASSERT_FALSE(allZero(effect.memory(inside(chain)), effect.memorySize(inside(chain))));

        effect.wet(inside(chain)) = 0.0f;
        // Read before the slice at level 0: a position still the same afterwards shows that the
        // effect was not run.
        const int32_t position = effect.position(inside(chain));
        renderChain(chain, signal, 8 * kChainSlice, 1);
        EXPECT_TRUE(allZero(effect.memory(inside(chain)), effect.memorySize(inside(chain)))) << "cleared";
        EXPECT_EQ(effect.position(inside(chain)), position) << "not run";
        EXPECT_EQ(effect.lastLevel(inside(chain)), 0.0f);

        // A marker in the cleared memory: a second clear would wipe it, and a run of the effect
        // would move the position.
        effect.memory(inside(chain))[0] = 0.75f;
        renderChain(chain, signal, 9 * kChainSlice, 5);
        EXPECT_EQ(effect.memory(inside(chain))[0], 0.75f) << "not cleared again";
        EXPECT_EQ(effect.position(inside(chain)), position) << "not run while the level stays 0";

        effect.wet(inside(chain)) = 0.25f;
        // Slice 14 follows directly on slices 9 to 13, which were rendered at level 0.
        renderChain(chain, signal, 14 * kChainSlice, 1);
        EXPECT_NE(effect.position(inside(chain)), position) << "runs again";
        EXPECT_EQ(effect.lastLevel(inside(chain)), 0.25f);
    }
}

// The marker is planted before the first slice. It survives only if a level of 0 that was never
// raised does not count as a return to 0, which would clear the memory.
TEST(EffectsChain, AnEffectAtZeroFromTheStartIsNeverRunNorCleared)
{
    EffectsChain chain(44100.0f);
    chain.setDelay(0.0f, 1.0f, 0.0f, 22050);
    chain.setReverb(0.0f, 1.0f, 0.5f, 0.5f);
    for (const ChainedEffect& effect : kChainedEffects)
        effect.memory(inside(chain))[0] = 0.5f;
    StereoSignal signal = tone(10 * kChainSlice);
    renderChain(chain, signal);
    for (const ChainedEffect& effect : kChainedEffects) {
        EXPECT_EQ(effect.memory(inside(chain))[0], 0.5f) << effect.name;
        EXPECT_EQ(effect.position(inside(chain)), 0) << effect.name;
        EXPECT_EQ(effect.lastLevel(inside(chain)), 0.0f) << effect.name;
    }
}

// The settings reach the records as the effects' own setters put them.
TEST(EffectsChain, SettingsReachTheEffects)
{
    EffectsChain chain(44100.0f);
    chain.setDelay(0.4f, 0.8f, 0.6f, 333);
    chain.setReverb(0.3f, 0.7f, 0.9f, 0.2f);
    // Bound once and read again after the later setDelay calls, so those must change this same
    // record rather than replace it.
    const StereoDelay& delay = *inside(chain).delay();
    EXPECT_EQ(delay.wet, 0.4f);
    EXPECT_EQ(delay.dry, 0.8f);
    for (const DelayLine& line : delay.lines) {
        EXPECT_EQ(line.feedback, 0.6f);
        EXPECT_EQ(line.length, 333);
    }
    const Reverb& reverb = *inside(chain).reverb();
    EXPECT_EQ(reverb.wet, 0.3f);
    EXPECT_EQ(reverb.dry, 0.7f);
    EXPECT_EQ(reverb.roomSize, 0.9f);
    EXPECT_EQ(reverb.damping, 0.2f);

    // A length beyond the lines is held at their capacity, one below 1 at 1.
    chain.setDelay(0.4f, 0.8f, 0.6f, 1 << 30);
    // Compared with the record's own capacity, so the check does not depend on how long the chain
    // makes its lines.
    EXPECT_EQ(delay.lines[0].length, delay.capacity);
    EXPECT_EQ(delay.lines[1].length, delay.capacity);
    chain.setDelay(0.4f, 0.8f, 0.6f, -7);
    EXPECT_EQ(delay.lines[0].length, 1);
}

// The chain is the delay, then the reverb, then the equaliser, in place on the slice it is
// given; samples outside the slice are not touched.
TEST(EffectsChain, RunsDelayThenReverbThenEqualiserOnTheSliceInPlace)
{
    EffectsChain chain(44100.0f);
    chain.setDelay(0.4f, 0.8f, 0.6f, 333);
    chain.setReverb(0.3f, 0.7f, 0.7f, 0.5f);

    EffectPtr<StereoDelay> delay(createStereoDelay(44100.0f, 5000));
    EffectPtr<Reverb> reverb(createReverb(44100.0f));
    // These numbers have to equal the settings the chain gives its own equaliser, which no test
    // call sets. If they change there, the exact comparisons here and in the next test fail.
    EffectPtr<ShelvingEq> equaliser(createShelvingEq(44100.0f, 150.0f, 12.0f, 10000.0f, 12.0f));
    delay->wet = 0.4f;
    delay->dry = 0.8f;
    delay->lines[0].feedback = delay->lines[1].feedback = 0.6f;
    setLength(delay.get(), 0, 333);
    setLength(delay.get(), 1, 333);
    // Room size and damping are left alone because a new reverb already starts with the 0.7 and
    // 0.5 passed to setReverb above.
    reverb->wet = 0.3f;
    reverb->dry = 0.7f;

    constexpr int32_t kFirst = 100;
    constexpr int32_t kSlices = 6;
    StereoSignal chained = tone(kFirst + kSlices * kChainSlice + 50);
    // Copied before the markers are written, so both signals hold the same input within the
    // rendered range.
    StereoSignal expected = chained;
    // 7 lies far outside the tone's range, so a processed sample cannot be mistaken for an
    // untouched marker.
    std::fill(chained.left.begin(), chained.left.begin() + kFirst, 7.0f);
    std::fill(chained.left.end() - 50, chained.left.end(), 7.0f);
    renderChain(chain, chained, kFirst, kSlices);

    {
        const TruncationRounding truncation;
        // Runs the effects slice by slice with the same boundaries as the chain, each one reading
        // and overwriting what the one before it left.
        for (int32_t n = 0; n < kSlices; ++n) {
            const int32_t start = kFirst + n * kChainSlice;
            float* const pair[2] = {expected.left.data() + start, expected.right.data() + start};
            process(delay.get(), pair, pair, kChainSlice);
            process(reverb.get(), pair, pair, kChainSlice);
            process(equaliser.get(), pair, pair, kChainSlice);
        }
    }
    // Exact equality is meant: the same operations on the same slices must give the same bits,
    // while a different order of effects would not.
    for (int32_t i = kFirst; i < kFirst + kSlices * kChainSlice; ++i) {
        ASSERT_EQ(chained.left[i], expected.left[i]) << i;
        ASSERT_EQ(chained.right[i], expected.right[i]) << i;
    }
    EXPECT_TRUE(std::all_of(chained.left.begin(), chained.left.begin() + kFirst, [](float v) { return v == 7.0f; }));
    EXPECT_TRUE(std::all_of(chained.left.end() - 50, chained.left.end(), [](float v) { return v == 7.0f; }));
}

// The dry gain of 1 plays no part in the result, since an effect at level 0 is not run at all.
TEST(EffectsChain, BothLevelsAtZeroLeaveTheSignalThroughTheEqualiserOnly)
{
    EffectsChain chain(44100.0f);
    chain.setDelay(0.0f, 1.0f, 0.5f, 1000);
    chain.setReverb(0.0f, 1.0f, 0.5f, 0.5f);
    StereoSignal chained = tone(10 * kChainSlice);
    StereoSignal expected = chained;
    renderChain(chain, chained);

    EffectPtr<ShelvingEq> equaliser(createShelvingEq(44100.0f, 150.0f, 12.0f, 10000.0f, 12.0f));
    // The reference takes the signal through a separate call, so exact equality also needs the
    // equaliser's result not to depend on how the signal is divided.
    testing::processInPlace(equaliser.get(), expected);
    EXPECT_EQ(chained.left, expected.left);
    EXPECT_EQ(chained.right, expected.right);
}

// The meter sums take the absolute values of the finished samples, after the equaliser (which
// lifts the low tone well above its input), and add up across slices.
TEST(EffectsChain, MeterSumsAddTheAbsoluteFinishedSamples)
{
    StandaloneEngine standalone;  // both effect levels 0
    {
        const TruncationRounding truncation;
        // Effect settings come from the parameters at a control update, so one is made before the
        // effects are rendered directly.
        EngineTestView(standalone.engine).controlUpdate();
    }
    // Two slices, so that a sum restarted at each slice would come out at half the expected value.
    StereoSignal signal(2 * kChainSlice);
    // A constant negative input: without the absolute value the left sum would be negative.
    std::fill(signal.left.begin(), signal.left.end(), -0.1f);
    std::fill(signal.right.begin(), signal.right.end(), 0.05f);
    renderEffects(standalone.engine, signal);

    double left = 0.0;
    double right = 0.0;
    for (int32_t i = 0; i < signal.frames(); ++i) {
        // The signal was rendered in place, so these are the samples after the equaliser. The
        // relative tolerance of 1e-5 leaves room for rounding in the meter's own sum.
        left += std::fabs(signal.left[i]);
        right += std::fabs(signal.right[i]);
    }
    EngineTestView view(standalone.engine);
    EXPECT_NEAR(view.meterSum(0), left, left * 1e-5);
    EXPECT_NEAR(view.meterSum(1), right, right * 1e-5);
    // The input alone would sum to 0.1 per frame; asking for 1.5 times that rules out a meter
    // placed before the equaliser.
    EXPECT_GT(view.meterSum(0), 1.5 * 0.1 * signal.frames()) << "the equalised signal";
}

// One refused allocation and the effects expected to survive it. Losing a single memory costs the
// whole effect, not just that part.
struct EffectFailure {
    const char* name;
    size_t bytes;  // the allocation refused while the engine is built
    bool delay, reverb, equaliser;  // which effects it has afterwards
};

// An effect that cannot be created stays absent; the engine keeps playing with the others.
TEST(EffectsChainAllocation, AnEffectThatCouldNotBeCreatedIsSkipped)
{
    // The byte size is what picks the allocation: 220500 floats are five seconds at 44.1 kHz, and
    // 1116 is the size of the first left comb at that rate. A changed size must be changed here
    // too.
    const EffectFailure cases[] = {
        {"delay record", sizeof(StereoDelay), false, true, true},
        {"delay line", sizeof(float) * 220500, false, true, true},
        {"reverb record", sizeof(Reverb), true, false, true},
        {"reverb comb", sizeof(float) * (1116 + kReverbGuard), true, false, true},  // with its guard
        {"equaliser record", sizeof(ShelvingEq), true, true, false},
    };
    for (const EffectFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block so that the engine outlives the refusals: only its
        // construction runs short of memory.
        std::unique_ptr<StandaloneEngine> standalone;
        {
            const testing::AllocationFailure failure(c.bytes);
            standalone = std::make_unique<StandaloneEngine>();
            // Shows that the size still matches a real request; otherwise the case would test a
            // complete engine.
            EXPECT_GE(failure.refused(), 1);
        }
        SoundEngine& engine = standalone->engine;
        EXPECT_EQ(inside(engine).delay() != nullptr, c.delay);
        EXPECT_EQ(inside(engine).reverb() != nullptr, c.reverb);
        EXPECT_EQ(inside(engine).equaliser() != nullptr, c.equaliser);

        for (int32_t i = 0; i < kNumParameters; ++i)
            standalone->values[i].store(0.5f);
        // The rate change and the resume also have to cope with the missing effect, now with
        // allocations working again.
        engine.setSampleRate(48000.0f);
        engine.resume();
        StereoSignal signal = tone(4 * kChainSlice);
        renderEffects(engine, signal);
        EXPECT_TRUE(std::all_of(signal.left.begin(), signal.left.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_GT(EngineTestView(engine).meterSum(0), 0.0f);

        std::vector<float> left(512), right(512);
        float* outputs[2] = {left.data(), right.data()};
        // A MIDI note-on for key 60 with velocity 100, at the start of the block.
        const MidiEvent note{0, {0x90, 60, 100}};
        engine.processEvents(&note, 1);
        engine.process(outputs, 512, 120.0, BlockOutput::kReplace);
        // Adds a second block onto the first in the same buffers, so the final check covers both
        // output modes.
        engine.process(outputs, 512, 120.0, BlockOutput::kAccumulate);
        EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return std::isfinite(v); }));
    }
}

/// An engine moved to 48 kHz, with allocations of the given size refused during the move.
std::unique_ptr<StandaloneEngine> engineAt48kHz(std::optional<size_t> refusedBytes = std::nullopt)
{
    // Built before any refusal is in force, so the engine starts with complete effects and only
    // the rate change can fail.
    auto standalone = std::make_unique<StandaloneEngine>();
    std::optional<testing::AllocationFailure> failure;
    if (refusedBytes)
        failure.emplace(*refusedBytes);
    standalone->engine.setSampleRate(48000.0f);
    return standalone;
}

// A delay or reverb left without memory by a failed rate change passes the slice through as if
// its level were 0.
TEST(EffectsChainAllocation, AnEffectWithoutMemoryPassesTheSignalOn)
{
    for (const ChainedEffect& effect : kChainedEffects) {
        SCOPED_TRACE(effect.name);
        // Compared as a std::string, since comparing two char pointers would compare addresses.
        const bool delayFails = std::string(effect.name) == "delay";
        // The sizes belong to the new rate: 240000 floats are five seconds at 48 kHz, and 1214 is
        // the first left comb there. The refusal ends when the helper returns, so the reference
        // engine is built undisturbed.
        auto broken = engineAt48kHz(delayFails ? sizeof(float) * 240000 : sizeof(float) * (1214 + kReverbGuard));
        auto reference = engineAt48kHz();
        EffectsChain& brokenChain = EngineTestView(broken->engine).effects();
        EffectsChain& referenceChain = EngineTestView(reference->engine).effects();
        if (delayFails) {
            EXPECT_EQ(inside(brokenChain).delay()->capacity, 0);
            EXPECT_EQ(inside(brokenChain).delay()->lines[0].buffer, nullptr);
        } else {
            EXPECT_EQ(inside(brokenChain).reverb()->combs[0].buffer, nullptr);
            EXPECT_EQ(inside(brokenChain).reverb()->sampleRate, 0.0f);
        }
        // Both chains get the same settings, including the effect that has no memory to apply them
        // to.
        for (EffectsChain* chain : {&brokenChain, &referenceChain}) {
            chain->setDelay(0.5f, 0.75f, 0.3f, 500);
            chain->setReverb(0.5f, 0.75f, 0.5f, 0.5f);
        }
        // Only the reference is turned down. The broken effect keeps its level of 0.5, so equal
        // outputs show that missing memory acts like level 0 and that its dry gain of 0.75 is not
        // applied either.
        effect.wet(inside(referenceChain)) = 0.0f;

        StereoSignal fromBroken = tone(20 * kChainSlice);
        StereoSignal fromReference = fromBroken;
        renderChain(brokenChain, fromBroken);
        renderChain(referenceChain, fromReference);
        EXPECT_EQ(fromBroken.left, fromReference.left);
        EXPECT_EQ(fromBroken.right, fromReference.right);

        // The fall from 0.5 to 0 makes the chain clear the effect, here with null buffers. Nothing
        // is compared afterwards; getting through this and the resume is the check.
        effect.wet(inside(brokenChain)) = 0.0f;
        renderChain(brokenChain, fromBroken);  // the chain's clear skips the missing memory
        broken->engine.resume();
    }
}

}  // namespace
}  // namespace gorak
