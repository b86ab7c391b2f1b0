/*
 * Runs the engine's control tick on its own and compares the section and bend state it leaves
 * behind with numbers worked out in advance. A test stores parameters, sometimes also sets state
 * fields through the view, then calls tick() and reads the derived fields back; a stored parameter
 * has no effect on them until a tick runs. Section 0 follows the 12 parameters and section 1 the
 * 34 parameters, so several tests check two settings with one tick. Notes go straight to the
 * view's noteOn, and only the last test renders audio.
 */
#include "tests/engine/EngineFixture.h"

#include <cmath>
#include <limits>

namespace gorak::testing {
namespace {

constexpr double kPi = 3.14159265358979;

class ControlUpdateTest : public EngineFixture {
protected:
    // The base SetUp must come first: it loads kFullPatch, which would overwrite the neutral
    // values stored here. With the volumes at 1, pan and drive results can be compared without a
    // further scale. cutoffVelFactor is section state, not a parameter, so it is set through the
    // view for the tests that play no note.
    void SetUp() override
    {
        EngineFixture::SetUp();
        for (int32_t i = 0; i < kNumParameters; ++i)
            setParameter(i, 0.0f);
        setParameter(VOLUME12, 1.0f);
        setParameter(VOLUME34, 1.0f);
        setParameter(MAIN_VOL, 1.0f);
        for (VoiceSection& section : view().sections())
            section.cutoffVelFactor = 1.0f;
    }
    void tick()
    {
        const TruncationRounding truncation;
        view().controlUpdate();
    }
    // The section keeps frequencies as pi * f / sampleRate, so multiplying by sampleRate / pi
    // gives hertz again. This is the cutoff with the sweep at zero; peakHz adds the full sweep
    // range.
    double restHz(int32_t s) const { return view().section(s).baseAngle * view().sampleRate() / kPi; }
    double peakHz(int32_t s) const
    {
        return (view().section(s).baseAngle + view().section(s).sweepRange) * view().sampleRate() / kPi;
    }
};

TEST_F(ControlUpdateTest, SweepDecayFallsToATenthInTheDecayTime)
{
    // The expected factors are the same at both rates because a tick lasts a fixed time, not a
    // fixed number of samples.
    for (float rate : {44100.0f, 96000.0f}) {
        engine->setSampleRate(rate);
        setParameter(DECAY12, 0.0f);
        setParameter(DECAY34, 1.0f);
        tick();
        EXPECT_NEAR(view().section(0).sweepDecay, 0.94406f, 1e-5f) << rate;
        // At DECAY 1 the fall to a tenth takes about 500 ticks, or 2.5 s: 0.1 to the power 1/500
        // is 0.99541.
        EXPECT_NEAR(view().section(1).sweepDecay, 0.99541f, 1e-5f) << rate;
    }
    // 0.2 s at DECAY 0: 40 ticks of 5 ms bring the sweep to a tenth.
    EXPECT_NEAR(std::pow(0.94406, 40), 0.1, 0.001);
}

TEST_F(ControlUpdateTest, ResonanceSetsTheQuality)
{
    setParameter(RESONANCE12, 0.0f);
    setParameter(RESONANCE34, 1.0f);
    tick();
    EXPECT_NEAR(view().section(0).q, 0.301f, 0.001f);
    EXPECT_NEAR(view().section(1).q, 22.6f, 0.05f);
    EXPECT_EQ(view().section(1).resonance, 1.25f);
}

TEST_F(ControlUpdateTest, FrequencyMappingAtTheEnds)
{
    setParameter(CUTOFF34, 1.0f);
    setParameter(ENVMOD34, 1.0f);
    setParameter(RESONANCE34, 1.0f);
    // After a clear the last mapped values are 0 as well: the first retrigger asks for the mapping.
    view().noteOn(QueuedEvent{0, kEventNoteOn, 60, -1, 100, 1.0f});
    tick();
    EXPECT_NEAR(peakHz(0), 136.0, 1.0);
    EXPECT_NEAR(restHz(0), 127.0, 1.0);
    // This lies above half of the 44.1 kHz rate: the sum of baseAngle and sweepRange is about
    // 1.82, past pi / 2, and is expected to come out of the mapping without being limited there.
    EXPECT_NEAR(peakHz(1), 25600.0, 100.0);
    EXPECT_NEAR(restHz(1), 1290.0, 10.0);
}

// ENVMOD is 0 in both sections, so what remains of the sweep comes from elsewhere. The sections
// differ only in resonance, which widens the peak-to-rest ratio from 1.068 to 1.829. No note is
// needed to get a mapping here, because a cutoff of 0.5 already differs from the cleared value of
// 0.
TEST_F(ControlUpdateTest, WithoutEnvelopeAmountTheSweepStillRisesALittle)
{
    setParameter(CUTOFF12, 0.5f);
    setParameter(CUTOFF34, 0.5f);
    setParameter(RESONANCE34, 1.0f);
    tick();
    EXPECT_NEAR(peakHz(0) / restHz(0), 1.068, 0.001);
    EXPECT_NEAR(peakHz(1) / restHz(1), 1.829, 0.002);
}

TEST_F(ControlUpdateTest, ARetriggeredNoteRestartsTheSweepAndLegatoOnlyShiftsIt)
{
    setParameter(CUTOFF12, 0.6f);
    setParameter(ENVMOD12, 0.8f);
    setParameter(DECAY12, 0.5f);
    setParameter(CUTOFF12_VEL, 0.5f);  // inverted velocity
    view().noteOn(QueuedEvent{0, kEventNoteOn, 60, -1, 100, 0.2f});
    tick();
    // The reference follows the engine's live state, so values to compare with later are copied
    // into floats before the next tick changes them.
    const VoiceSection& section = view().section(0);
    const float range = section.sweepRange;
    EXPECT_FLOAT_EQ(section.sweep, range * section.sweepDecay) << "restarted, then one tick of decay";
    for (int i = 0; i < 10; ++i)
        tick();
    const float sweepBefore = section.sweep;
    const float baseBefore = section.baseAngle;
    // Note 60 has had no note off, which makes this one legato. A restart would have put the sweep
    // back to the full range times one decay step; instead it takes just one more step from
    // sweepBefore, while baseAngle moves with the new velocity.
    view().noteOn(QueuedEvent{0, kEventNoteOn, 64, -1, 100, 0.9f});  // legato, other velocity
    tick();
    EXPECT_LT(section.baseAngle, baseBefore) << "velocity 0.9 inverted lowers the cutoff";
    EXPECT_FLOAT_EQ(section.sweep, sweepBefore * section.sweepDecay) << "the sweep carries on";
}

TEST_F(ControlUpdateTest, TwoWaySwitchesSelectOneFromHalf)
{
    struct Case {
        float value;
        int32_t position;
    };
    // The threshold belongs to the upper position: 0.4999 gives 0 and 0.5 gives 1. Values outside
    // 0 to 1 must still land on one of the two positions, so 7 gives 1 rather than 7, and NaN
    // gives 0.
    const Case cases[] = {{0.0f, 0}, {0.4999f, 0}, {0.5f, 1}, {1.0f, 1},
                          {7.0f, 1}, {-3.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        setParameter(FLT12_TYPE, c.value);
        setParameter(PAN34_MODE, c.value);
        tick();
        EXPECT_EQ(view().section(0).filterType, c.position) << c.value;
        EXPECT_EQ(view().section(1).panMode, c.position) << c.value;
    }
}

TEST_F(ControlUpdateTest, PanLawGains)
{
    struct Case {
        float mode;
        float pan;
        int32_t side;
        float left;
        float right;
    };
    // The gains are the cosine (left) and sine (right) of a quarter turn times the pan position,
    // so the squares add up to 1: at the centre 0.7071 squared twice. In alternating mode the pan
    // value is the spread around the centre and panSide picks the direction. The tiny negative
    // left gain is the cosine of pi / 2 rounded to float; EXPECT_FLOAT_EQ allows a few units in
    // the last place, so a plain 0 would not match it.
    const Case cases[] = {
        {0.0f, 0.5f, 0, 0.70710677f, 0.70710677f},
        {0.0f, 1.0f, 0, -4.371139e-08f, 1.0f},
        {0.0f, 0.0f, 0, 1.0f, 0.0f},
        {1.0f, 0.0f, 0, 0.70710677f, 0.70710677f},  // alternating, no spread: centred
        {1.0f, 1.0f, 0, 1.0f, 0.0f},                 // side 0: hard left
        {1.0f, 1.0f, 1, -4.371139e-08f, 1.0f},       // side 1: hard right
    };
    for (const Case& c : cases) {
        setParameter(PAN12_MODE, c.mode);
        setParameter(PAN12, c.pan);
        view().section(0).panSide = c.side;
        tick();
        EXPECT_FLOAT_EQ(view().section(0).gainLeftTarget, c.left) << c.mode << " " << c.pan;
        EXPECT_FLOAT_EQ(view().section(0).gainRightTarget, c.right) << c.mode << " " << c.pan;
    }
}

TEST_F(ControlUpdateTest, VolumesMultiply)
{
    // Hard left has a pan gain of 1, so the left target is the bare product of section, channel
    // and main volume: 0.5 * 0.5 * 0.5 = 0.125.
    setParameter(PAN12, 0.0f);
    setParameter(VOLUME12, 0.5f);
    view().channelVolume() = 0.5f;
    setParameter(MAIN_VOL, 0.5f);
    tick();
    EXPECT_FLOAT_EQ(view().section(0).gainLeftTarget, 0.125f);
    setParameter(MAIN_VOL, 0.0f);
    tick();
    EXPECT_EQ(view().section(0).gainLeftTarget, 0.0f);
    EXPECT_EQ(view().section(0).gainRightTarget, 0.0f);
}

TEST_F(ControlUpdateTest, DriveCurve)
{
    // These factors are set by hand so that no note is needed. They scale the finished curve:
    // section 1 must give exactly half of section 0.
    view().section(0).driveVelFactor = 1.0f;
    view().section(1).driveVelFactor = 0.5f;
    struct Case {
        float drive;
        float target12;
    };
    // The curve starts slowly: half drive gives about 0.88, not the 1.5 of a straight line to 3.
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, 3.0f}, {0.5f, 3.0f * (1.0f - 0.70710677f)}};
    for (const Case& c : cases) {
        setParameter(DRIVE12, c.drive);
        setParameter(DRIVE34, c.drive);
        tick();
        EXPECT_FLOAT_EQ(view().section(0).driveTarget, c.target12) << c.drive;
        EXPECT_FLOAT_EQ(view().section(1).driveTarget, 0.5f * c.target12) << c.drive;
    }
}

TEST_F(ControlUpdateTest, PitchBendIsFollowedInSteps)
{
    view().bendTarget() = 1.0f;
    tick();
    // One tick moves the bend by 0.01 from its centre of 0.5. The factor is 2 to the power of
    // twice the distance from the centre, so 0.51 gives 2^0.02, and the ends 1 and 0 give an
    // octave up (2) and down (0.5).
    EXPECT_FLOAT_EQ(view().bendCurrent(), 0.51f);
    EXPECT_NEAR(view().bendFactor(), std::exp2(0.02), 1e-6);
    for (int i = 0; i < 49; ++i)
        tick();
    EXPECT_NEAR(view().bendCurrent(), 1.0f, 1e-6f);
    EXPECT_NEAR(view().bendFactor(), 2.0f, 2e-6f);
    view().bendTarget() = 0.0f;
    int ticks = 0;
    // The loop ends only when the bend is no longer above 0; the limit of 1000 keeps a bend that
    // stops short from hanging the test.
    while (view().bendCurrent() > 0.0f && ticks < 1000) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 100) << "a full swing is followed within 100 ticks";
    EXPECT_NEAR(view().bendFactor(), 0.5f, 1e-6f);
    view().bendTarget() = 0.5f;
    for (int i = 0; i < 60; ++i)
        tick();
    EXPECT_NEAR(view().bendFactor(), 1.0f, 1e-6f);
}

// The tick keeps the exponentials of unchanged values from the tick before; each must still
// follow every change of its value, back and forth, and a reset of what it was kept for.
TEST_F(ControlUpdateTest, KeptExponentialsFollowEveryChangeOfTheirValue)
{
    struct Kept {
        const char* name;
        int32_t parameter;
        float (*read)(EngineTestView&);
    };
    const Kept kept[] = {
        {"tune factor", TUNE1, [](EngineTestView& v) { return v.section(0).oscillators[0].tuneFactor; }},
        {"q", RESONANCE12, [](EngineTestView& v) { return v.section(0).q; }},
        {"sweep decay", DECAY12, [](EngineTestView& v) { return v.section(0).sweepDecay; }},
    };
    for (const Kept& k : kept) {
        setParameter(k.parameter, 0.25f);
        tick();
        // The readers take a non-const reference, which a temporary from view() cannot bind to.
        // The named view refers to the engine itself, so it shows the state after later ticks too.
        EngineTestView observed = view();
        const float first = k.read(observed);
        tick();
        // Exact equality is intended here: a kept value and a recomputed one must be the same
        // float, not merely close.
        EXPECT_EQ(k.read(observed), first) << k.name;
        setParameter(k.parameter, 0.75f);
        tick();
        EXPECT_NE(k.read(observed), first) << k.name << " follows a change";
        setParameter(k.parameter, 0.25f);
        tick();
        EXPECT_EQ(k.read(observed), first) << k.name << " follows the change back";
        // +0 and -0 compare equal but differ in their bits, so the result must not depend on which
        // of them came first.
        setParameter(k.parameter, -0.0f);
        tick();
        const float negativeZero = k.read(observed);
        setParameter(k.parameter, 0.0f);
        tick();
        EXPECT_EQ(k.read(observed), negativeZero) << k.name << " at +0 and -0";
    }

    // The controllers' reset sets the bend factor to 1 without a tick; the next tick computes it
    // again from the bend it finds, even where that did not move.
    view().bendTarget() = 1.0f;
    for (int i = 0; i < 60; ++i)
        tick();
    const float bent = view().bendFactor();
    engine->resetControllers();
    // Holds the bend where it is, so movement cannot be what makes the next tick compute the
    // factor. Only noticing the reset can bring it back from 1 to its earlier value of about 2.
    view().bendTarget() = view().bendCurrent();
    tick();
    EXPECT_EQ(view().bendFactor(), bent);
}

TEST_F(ControlUpdateTest, AnyFloatInAnyParameterStaysInsideTheTables)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e9f, -1.0e9f, 2.0f, -0.5f};
    // The note on comes after the parameters are stored, so the note, the tick and the audio
    // rendering all meet the extreme values. The rendered samples are not examined; the checks are
    // on the indices left in the sections. The note off releases the key before the next value's
    // note.
    for (float value : values) {
        for (int32_t i = 0; i < kNumParameters; ++i)
            setParameter(i, value);
        view().noteOn(QueuedEvent{0, kEventNoteOn, 60, -1, 100, 0.8f});
        tick();
        render(512);
        view().noteOff(QueuedEvent{0, kEventNoteOff, 60, -1, 0, 0.0f});
        for (const VoiceSection& section : view().sections()) {
            EXPECT_TRUE(section.filterType == 0 || section.filterType == 1);
            EXPECT_TRUE(section.panMode == 0 || section.panMode == 1);
            for (const OscillatorState& oscillator : section.oscillators)
                EXPECT_TRUE(oscillator.shapeIndex == 0 || oscillator.shapeIndex == 1);
        }
    }
}

}  // namespace
}  // namespace gorak::testing
