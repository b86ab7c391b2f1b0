/*
 * Checks how notes set pitch glides, envelopes and velocity factors by calling noteOn and noteOff
 * on the engine view directly, so no event queue is involved. The first key jumps to its
 * frequency; a higher or lower key pressed while it is held sets a target and a step, and
 * rendering adds the step until the target is reached and the step returns to 0. Sounding sections
 * each advance the glide, which is why the sample counts depend on how many of them sound.
 */
#include "tests/engine/EngineFixture.h"

#include <cmath>

namespace gorak::testing {
namespace {

class GlideTest : public EngineFixture {
protected:
    QueuedEvent note(int32_t kind, int32_t number, float velocity = 0.8f)
    {
        return QueuedEvent{0, kind, number, -1, 0, velocity};
    }
    // Cycles per sample, the unit of glideFreq and glideTarget. 440 Hz lies at note 81 here, so
    // note 69 gives 220 Hz, or about 0.004989 at 44100 Hz.
    float frequencyOf(int32_t number) const
    {
        return static_cast<float>(std::exp2((number - 81) / 12.0) * 440.0 / view().sampleRate());
    }
    /// Glide advances until glideFreq reaches its target, rendering one sample per call.
    int64_t advancesToArrive()
    {
        float buffer[2] = {0.0f, 0.0f};
        float* outputs[2] = {&buffer[0], &buffer[1]};
        const TruncationRounding truncation;
        int64_t samples = 0;
        // A step of 0 marks arrival; the sample bound ends the loop if that does not happen.
        while (view().glideStep() != 0.0f && samples < 10'000'000) {
            view().renderSections(outputs, 0, 1);
            ++samples;
        }
        return samples;
    }
};

TEST_F(GlideTest, NoteFrequencies)
{
    EXPECT_FLOAT_EQ(frequencyOf(81) * 44100.0f, 440.0f);
    view().noteOn(note(kEventNoteOn, 69));
    EXPECT_FLOAT_EQ(view().glideFreq() * 44100.0f, 220.0f);
    EXPECT_EQ(view().glideStep(), 0.0f) << "a retriggered note sounds at once";
}

TEST_F(GlideTest, LegatoGlidesAndTheLastReleaseReleases)
{
    view().tempo() = 120.0f;
    setParameter(PORT_SPD, 0.0f);  // two beats: one second at 120 BPM
    view().noteOn(note(kEventNoteOn, 60));
    EXPECT_EQ(view().section(0).envState, kEnvelopeAttack);
    view().section(1).envState = kEnvelopeIdle;  // one sounding section: one advance per sample

    view().noteOn(note(kEventNoteOn, 64));
    EXPECT_FLOAT_EQ(view().glideTarget(), frequencyOf(64));
    EXPECT_NE(view().glideStep(), 0.0f);
    // The step is set for D = 44100 advances. Under truncation every addition falls short by up to
    // one unit in the last place, so the sum arrives a little later than D.
    EXPECT_NEAR(view().glideStep() * 44100.0, frequencyOf(64) - frequencyOf(60), 1e-9);
    const int64_t advances = advancesToArrive();
    EXPECT_GE(advances, 44100);
    // The upper bound leaves 88 advances for the truncated additions.
    EXPECT_LE(advances, 44100 * 1.002);
    EXPECT_FLOAT_EQ(view().glideFreq(), frequencyOf(64));

    // Key 60 is still held, so releasing 64 turns the glide back to it instead of starting the
    // release.
    view().noteOff(note(kEventNoteOff, 64));
    EXPECT_FLOAT_EQ(view().glideTarget(), frequencyOf(60));
    EXPECT_LT(view().glideStep(), 0.0f);
    EXPECT_EQ(view().section(0).envState, kEnvelopeAttack) << "gliding back does not retrigger";

    view().noteOff(note(kEventNoteOff, 60));
    EXPECT_EQ(view().section(0).envState, kEnvelopeRelease);
    EXPECT_LT(view().glideStep(), 0.0f) << "a running glide goes on during the release";
}

TEST_F(GlideTest, BothSectionsSoundingAdvanceTheGlideTwicePerSample)
{
    view().tempo() = 120.0f;
    setParameter(PORT_SPD, 0.0f);
    view().noteOn(note(kEventNoteOn, 60));
    view().noteOn(note(kEventNoteOn, 64));
    // Section 1 is left sounding here, so the 44100 advances of one second take half as many
    // samples.
    const int64_t samples = advancesToArrive();
    EXPECT_GE(samples, 22050);
    EXPECT_LE(samples, 22050 * 1.002);
}

TEST_F(GlideTest, PortSpeedChoosesTheTempoDivision)
{
    struct Case {
        float portSpeed;
        float tempo;
        double advances;
    };
    // At 44100 Hz and 120 BPM a beat is 22050 advances, and a thirty-second of it is 689.0625. At
    // 60 BPM the beat doubles, giving 1378.125.
    const Case cases[] = {
        {0.0f, 120.0f, 44100.0},    // two beats
        {0.1430f, 120.0f, 44100.0},
        {0.1432f, 120.0f, 22050.0},  // one beat from about 0.1431
        {0.5f, 120.0f, 5512.5},
        {1.0f, 120.0f, 689.0625},    // a thirty-second of a beat
        {1.0f, 60.0f, 1378.125},
    };
    for (const Case& c : cases) {
        start(44100.0f, 512);
        view().tempo() = c.tempo;
        setParameter(PORT_SPD, c.portSpeed);
        view().noteOn(note(kEventNoteOn, 48));
        view().noteOn(note(kEventNoteOn, 72));
        // The tolerance also shows that the count is not rounded to whole advances: 689 in place
        // of 689.0625 would shift the step by about 9e-5 of its size, over the 1e-5 allowed.
        const double expectedStep = (frequencyOf(72) - frequencyOf(48)) / c.advances;
        EXPECT_NEAR(view().glideStep(), expectedStep, std::fabs(expectedStep) * 1e-5) << c.portSpeed;
    }
}

TEST_F(GlideTest, ReleasingTheOlderKeyKeepsTheTarget)
{
    view().noteOn(note(kEventNoteOn, 60));
    view().noteOn(note(kEventNoteOn, 64));
    advancesToArrive();
    view().noteOff(note(kEventNoteOff, 60));
    EXPECT_FLOAT_EQ(view().glideTarget(), frequencyOf(64));
    EXPECT_EQ(view().glideStep(), 0.0f) << "already arrived: nothing to hear";
}

TEST_F(GlideTest, ANewKeyDuringTheReleaseJumpsAndRetriggers)
{
    view().noteOn(note(kEventNoteOn, 60));
    view().noteOff(note(kEventNoteOff, 60));
    view().section(0).envLevel = 0.4f;
    const int32_t sideBefore = view().section(0).panSide;
    // No key is held any more, so the new one has nothing to glide from even though the envelope
    // is still releasing.
    view().noteOn(note(kEventNoteOn, 67));
    EXPECT_FLOAT_EQ(view().glideFreq(), frequencyOf(67));
    EXPECT_EQ(view().glideStep(), 0.0f);
    EXPECT_EQ(view().section(0).envState, kEnvelopeAttack);
    EXPECT_EQ(view().section(0).envLevel, 0.4f) << "the attack starts from the present level";
    EXPECT_EQ(view().section(0).lastCutoff, -1.0f);
    EXPECT_NE(view().section(0).panSide, sideBefore);
    EXPECT_NE(view().section(0).panSide, view().section(1).panSide);
}

TEST_F(GlideTest, VelocityModesChooseTheFactors)
{
    struct Case {
        float mode;
        float factor;  // at velocity 0.25
    };
    // At velocity 0.25 the three ranges of the mode give 1, 0.75 (which equals 1 - 0.25) and 0.25
    // itself. The pairs 0.334 / 0.3345 and 0.6688 / 0.669 bracket the changes.
    const Case cases[] = {{0.0f, 1.0f}, {0.334f, 1.0f}, {0.3345f, 0.75f}, {0.6688f, 0.75f}, {0.669f, 0.25f}, {1.0f, 0.25f}};
    for (const Case& c : cases) {
        setParameter(CUTOFF12_VEL, c.mode);
        setParameter(DRIVE34_VEL, c.mode);
        setParameter(ACCENT12_VEL, c.mode);
        setParameter(ACCENT12, 1.0f);
        view().noteOn(note(kEventNoteOn, 60, 0.25f));
        EXPECT_EQ(view().section(0).cutoffVelFactor, c.factor) << c.mode;
        EXPECT_EQ(view().section(1).driveVelFactor, c.factor) << c.mode;
        EXPECT_FLOAT_EQ(view().section(0).accentPeak, 0.2f + 0.8f * c.factor) << c.mode;
    }
}

}  // namespace
}  // namespace gorak::testing
