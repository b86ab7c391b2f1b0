// The engine's construction and lifecycle steps: the state they leave, and what they leave alone.

#include "tests/engine/EngineFixture.h"
#include "tests/support/AllocationControl.h"

#include <cmath>
#include <limits>

namespace gorak::testing {
namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class SoundEngineLifecycle : public EngineFixture {};

TEST_F(SoundEngineLifecycle, ConstructionLeavesASilentEngineAt44100)
{
    build();
    EXPECT_EQ(engine->getSampleRate(), 44100.0f);
    // There is no scratch until setBlockSize has been called.
    EXPECT_EQ(view().scratchLength(), 0);
    EXPECT_EQ(view().section(0).envState, kEnvelopeRelease);
    EXPECT_EQ(view().section(1).envState, kEnvelopeRelease);
    EXPECT_EQ(view().section(0).panSide, 0);
    EXPECT_EQ(view().section(1).panSide, 1);
    EXPECT_EQ(view().noteStack().heldCount, 0);
    EXPECT_EQ(view().noteStack().noteEntries[0], NoteStack::kNoNote);
    EXPECT_EQ(view().eventQueue().count, 0);
    EXPECT_EQ(view().channelVolume(), 1.0f);
    EXPECT_EQ(view().bendFactor(), 1.0f);
    EXPECT_EQ(view().bendTarget(), 0.5f);
    EXPECT_EQ(view().bendCurrent(), 0.5f);
    EXPECT_EQ(view().tickCountdown(), 0.0f);
    EXPECT_EQ(view().tempo(), 120.0f);
    EffectsChainTestView chain = effects();
    ASSERT_NE(chain.delay(), nullptr);
    ASSERT_NE(chain.reverb(), nullptr);
    ASSERT_NE(chain.equaliser(), nullptr);
    EXPECT_EQ(chain.delay()->sampleRate, 44100.0f);
    // 44100 samples per second x 5 seconds = 220500.
    EXPECT_EQ(chain.delay()->capacity, 220500) << "5000 ms";
    EXPECT_EQ(chain.equaliser()->lowFrequency, 150.0f);
    EXPECT_EQ(chain.equaliser()->lowGainDb, 12.0f);
    EXPECT_EQ(chain.equaliser()->highFrequency, 10000.0f);
    EXPECT_EQ(chain.equaliser()->highGainDb, 12.0f);
    EXPECT_TRUE(listener.meterReports.empty()) << "construction reports nothing";
}

TEST_F(SoundEngineLifecycle, QuarterWaveTablesHoldSinglePrecisionValues)
{
    EXPECT_EQ(view().panCosTable()[0], 1.0f);
    EXPECT_EQ(view().panSinTable()[0], 0.0f);
    // Index i stands for i/1024 of a quarter turn, so 512 is 45 degrees, where sine and cosine are
    // equal. Both ends are stored, which takes 1025 entries.
    EXPECT_EQ(view().panCosTable()[512], 0.70710677f);
    EXPECT_EQ(view().panSinTable()[512], 0.70710677f);
    EXPECT_EQ(view().panSinTable()[1024], 1.0f);
    EXPECT_EQ(view().panCosTable()[1024], -4.371139e-08f) << "the cosine of single-precision pi/2";
}

TEST_F(SoundEngineLifecycle, BlockSizeKeepsOrReplacesTheScratch)
{
    build();
    engine->setBlockSize(512);
    ASSERT_EQ(view().scratchLength(), 512);
    float* first = view().scratchChannel(0);
    // Both channels share one block of memory, with the second starting right after the first's
    // 512 frames.
    EXPECT_EQ(view().scratchChannel(1), first + 512);
    // A marker value: it would be lost if setting the same size again cleared or replaced the
    // scratch.
    first[3] = 0.25f;
    engine->setBlockSize(512);
    EXPECT_EQ(view().scratchChannel(0), first);
    EXPECT_EQ(view().scratchChannel(0)[3], 0.25f) << "same size: the scratch and its contents stay";
    engine->setBlockSize(256);
    EXPECT_EQ(view().scratchLength(), 256);
    EXPECT_EQ(view().scratchChannel(1), view().scratchChannel(0) + 256);
    // Zero and negative sizes both drop the scratch, leaving a null pointer and not a stale one.
    for (int32_t frames : {0, -5}) {
        engine->setBlockSize(frames);
        EXPECT_EQ(view().scratchLength(), 0);
        EXPECT_EQ(view().scratchChannel(0), nullptr);
    }
    {
        // Matches the request made below: 2 channels x 1024 frames x 4 bytes = 8192 bytes. The
        // inner scope ends the forced failure before the checks run.
        const AllocationFailure failure(sizeof(float) * 2 * 1024);
        engine->setBlockSize(1024);
    }
    EXPECT_EQ(view().scratchLength(), 0) << "no memory: no scratch";
    EXPECT_EQ(view().scratchChannel(1), nullptr);
}

TEST_F(SoundEngineLifecycle, AnnouncedBlockSizesAboveTheLargestGetTheLargestScratch)
{
    struct Case {
        int32_t announced;
        int32_t scratchFrames;
    };
    // Sizes up to 32768 are taken as announced, and one frame more is already cut back to 32768.
    const Case cases[] = {
        {8192, 8192},
        {32768, 32768},
        {32769, 32768},
        {1 << 20, 32768},
        {std::numeric_limits<int32_t>::max(), 32768},  // would be 16 GiB
    };
    for (const Case& c : cases) {
        build();
        engine->setBlockSize(c.announced);
        EXPECT_EQ(view().scratchLength(), c.scratchFrames) << c.announced;
        // The second channel is placed by the granted length, not the announced one.
        EXPECT_EQ(view().scratchChannel(1), view().scratchChannel(0) + c.scratchFrames) << c.announced;
    }
}

TEST_F(SoundEngineLifecycle, ResumeSilencesTheVoiceAndKeepsControllersAndTheClock)
{
    // A played note gives the envelopes, oscillators, delay and note stack contents for resume to
    // clear.
    send({noteOnEvent(0, 60)});
    render(2048);
    ASSERT_EQ(view().section(0).envState, kEnvelopeAttack);
    // The fields from here to the tick countdown get values unlike those left by construction, so
    // a kept field can be told from one set back to its default.
    view().channelVolume() = 0.4f;
    view().bendTarget() = 0.9f;
    view().bendCurrent() = 0.7f;
    view().bendFactor() = 1.5f;
    view().glideFreq() = 0.01f;
    view().meterLevel(0) = 0.5f;
    view().meterSum(1) = 3.0f;
    view().activityCountdown() = 100;
    view().tickCountdown() = 17.5f;
    const float cutoff = parameterValues[CUTOFF12].load();

    engine->resume();

    // Resume leaves the envelopes idle, whereas construction and resetEngine leave them in
    // release.
    EXPECT_EQ(view().section(0).envState, kEnvelopeIdle);
    EXPECT_EQ(view().section(1).envState, kEnvelopeIdle);
    EXPECT_EQ(view().section(0).envLevel, 0.0f);
    EXPECT_EQ(view().section(0).y1, 0.0f);
    EXPECT_EQ(view().section(0).oscillators[0].phase, 0.0f);
    EXPECT_EQ(view().section(0).panSide, 0);
    EXPECT_EQ(view().section(1).panSide, 1);
    EXPECT_EQ(view().noteStack().heldCount, 0);
    EXPECT_EQ(view().noteStack().lastHeldCount, 0);
    EXPECT_EQ(view().noteStack().noteEntries[0], NoteStack::kNoNote);
    EXPECT_EQ(view().meterLevel(0), 0.0f);
    EXPECT_EQ(view().meterSum(1), 0.0f);
    EXPECT_EQ(view().activityCountdown(), 0);
    EXPECT_EQ(view().channelVolume(), 0.4f);
    EXPECT_EQ(view().bendTarget(), 0.9f);
    EXPECT_EQ(view().bendCurrent(), 0.7f);
    EXPECT_EQ(view().bendFactor(), 1.5f);
    EXPECT_EQ(view().glideFreq(), 0.01f);
    EXPECT_EQ(view().tickCountdown(), 17.5f);
    EXPECT_EQ(parameterValues[CUTOFF12].load(), cutoff) << "the values are the owner's";
    const DelayLine& line = effects().delay()->lines[0];
    // The line's storage runs from buffer up to but not including end, and every sample in it must
    // be zero.
    EXPECT_TRUE(std::all_of(line.buffer, line.end, [](float v) { return v == 0.0f; }));
    // With the effects off only the equaliser, whose state resume keeps, rings out for a moment.
    // (The reverb keeps the states of its comb filters' damping, which leave a faint residue.)
    usePlainPatch();
    // This first stretch is rendered and discarded to let the equaliser ring out; only the next
    // one is measured.
    render(4096);
    EXPECT_LT(render(22050).peak(), 1e-6f) << "silent until the next note";
}

TEST_F(SoundEngineLifecycle, ResetsTouchOnlyTheirOwnFields)
{
    view().channelVolume() = 0.2f;
    view().bendFactor() = 2.0f;
    view().bendTarget() = 1.0f;
    view().bendCurrent() = 1.0f;
    view().glideFreq() = 0.01f;
    // The held key, the swapped pan side and the attack state mark what resetControllers must
    // leave and resetEngine must restore.
    view().noteStack().push(64);
    view().section(1).panSide = 0;
    view().section(0).envState = kEnvelopeAttack;

    // The narrower reset runs first. Had resetEngine gone first, bendCurrent would already be 0.5
    // and the stack empty, and nothing would show that resetControllers leaves them alone.
    engine->resetControllers();
    EXPECT_EQ(view().channelVolume(), 1.0f);
    EXPECT_EQ(view().bendFactor(), 1.0f);
    EXPECT_EQ(view().bendTarget(), 0.5f);
    EXPECT_EQ(view().bendCurrent(), 1.0f) << "the smoothed bend is the engine reset's";
    EXPECT_EQ(view().noteStack().heldCount, 1);

    engine->resetEngine();
    EXPECT_EQ(view().bendCurrent(), 0.5f);
    EXPECT_EQ(view().noteStack().heldCount, 0);
    EXPECT_EQ(view().section(0).envState, kEnvelopeRelease);
    EXPECT_EQ(view().section(1).panSide, 1);
    EXPECT_EQ(view().glideFreq(), 0.01f) << "glide is left alone";
}

TEST_F(SoundEngineLifecycle, RatesOutsideTheRangeAreRefused)
{
    // 48000 differs from the 44100 set at construction, so the checks can tell a kept rate from a
    // return to the default.
    ASSERT_TRUE(engine->setSampleRate(48000.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so a test for too low or too high would let it through;
    // the range check has to ask whether the rate lies inside. 7999.999 probes just below the
    // lower limit.
    for (float rate : {0.0f, -44100.0f, nan, INFINITY, 1.0e12f, 1536001.0f, 1233.0f, 7999.999f}) {
        EXPECT_FALSE(engine->setSampleRate(rate)) << rate;
        EXPECT_EQ(engine->getSampleRate(), 48000.0f);
        EXPECT_EQ(effects().delay()->sampleRate, 48000.0f) << "the effects keep their rate too";
    }
    // The lower limit itself is accepted, and the new rate reaches the effects as well.
    EXPECT_TRUE(engine->setSampleRate(8000.0f));
    EXPECT_EQ(effects().reverb()->sampleRate, 8000.0f);
}

}  // namespace
}  // namespace gorak::testing
