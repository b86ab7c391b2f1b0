/*
 * Checks an oscillator's refresh, its pulse-width LFO, its shapes and its phase step against
 * worked values. Tests of single settings go through refreshed(), which gives a zeroed state one
 * refresh, so their cases cannot influence each other. The LFO test calls refreshOscillator
 * directly, because the phase has to carry over from one refresh to the next. The shape functions
 * take phase and width as plain arguments and need no state.
 */
#include "engine/voice/Oscillator.h"
#include "engine/TruncationRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gorak {
namespace {

/// A refresh as the engine makes it, under truncation.
OscillatorState refreshed(float level, float octave, float tune, float wave, float pwm)
{
    // The guard has to live across the refresh, since the exact comparisons in the tests expect
    // results computed in this rounding mode.
    const TruncationRounding truncation;
    OscillatorState oscillator{};
    refreshOscillator(oscillator, level, octave, tune, wave, pwm);
    return oscillator;
}

/// Mean of a centred shape over one cycle, sampled finely.
double centredMean(OscillatorShape shape, float width)
{
    constexpr int kSteps = 200000;
    double sum = 0.0;
    for (int i = 0; i < kSteps; ++i)
        sum += shape(static_cast<float>(i) / kSteps, width) - 0.5;
    return sum / kSteps;
}

TEST(Oscillator, OctaveSwitchSteps)
{
    struct Case {
        float octave;
        float factor;
    };
    // The switch picks trunc(octave x 4.99) and the factor doubles per step: 0.2005 gives 1.0005,
    // so step 1 and factor 0.5, while 0.6012 gives 2.99999 and stays on step 2 with factor 1.
    const Case cases[] = {{0.0f, 0.25f}, {0.2f, 0.25f}, {0.2005f, 0.5f}, {0.5f, 1.0f},
                          {0.6012f, 1.0f}, {0.6013f, 2.0f}, {1.0f, 4.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(refreshed(1, c.octave, 0.5f, 0, 0).octaveStep, c.factor * 0.5f) << c.octave;
}

TEST(Oscillator, FineTune)
{
    EXPECT_NEAR(refreshed(1, 0.5f, 0.0f, 0, 0).tuneFactor, 0.940551f, 1e-6f);
    EXPECT_EQ(refreshed(1, 0.5f, 0.5f, 0, 0).tuneFactor, 1.0000004f);
    EXPECT_NEAR(refreshed(1, 0.5f, 1.0f, 0, 0).tuneFactor, 1.062984f, 1e-6f);
    EXPECT_NE(refreshed(1, 0.5f, 0.5f, 0, 0).tuneFactor, 1.0f) << "the centre is not exactly 1";
}

TEST(Oscillator, WaveBlendsNeighbouringShapes)
{
    struct Case {
        float wave;
        int32_t shapeIndex;
        float low;
        float high;
    };
    // The weights split the level of 0.8 between shape shapeIndex and the one after it, so wave 1
    // has to stop at index 1. The tolerance of 3e-7 is smaller than the 4e-7 trace, so a low
    // weight of exactly 0 at wave 0.5 fails.
    const Case cases[] = {{0.0f, 0, 0.8f, 0.0f},
                          {0.25f, 0, 0.4f, 0.4f},
                          {0.5f, 0, 0.0000004f, 0.7999996f},  // shape 1 with a trace of shape 0
                          {1.0f, 1, 0.0000008f, 0.7999992f}};  // shape 2 with a trace of shape 1
    for (const Case& c : cases) {
        const OscillatorState oscillator = refreshed(0.8f, 0.5f, 0.5f, c.wave, 0);
        EXPECT_EQ(oscillator.shapeIndex, c.shapeIndex) << c.wave;
        EXPECT_NEAR(oscillator.lowWeight, c.low, 3e-7f) << c.wave;
        EXPECT_NEAR(oscillator.highWeight, c.high, 3e-7f) << c.wave;
    }
}

TEST(Oscillator, OutOfRangeValuesNeverReachOutsideTheTables)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float value : {-3.0f, 7.0f, 1.0e9f, -1.0e9f, nan}) {
        const OscillatorState oscillator = refreshed(1, value, 0.5f, value, 0);
        EXPECT_GE(oscillator.shapeIndex, 0);
        EXPECT_LE(oscillator.shapeIndex, 1);
        // NaN fails both comparisons. The limits are the lowest and highest octave factors halved,
        // 0.25 x 0.5 and 4 x 0.5.
        EXPECT_TRUE(oscillator.octaveStep >= 0.125f && oscillator.octaveStep <= 2.0f) << value;
    }
}

TEST(Oscillator, PulseWidthLfoRunsAndResets)
{
    OscillatorState oscillator{};
    refreshOscillator(oscillator, 1, 0.5f, 0.5f, 1, 1.0f);
    EXPECT_FLOAT_EQ(oscillator.width, 0.49f + 0.01f) << "one tick at full rate after a clear";
    for (int tick = 0; tick < 49; ++tick)
        refreshOscillator(oscillator, 1, 0.5f, 0.5f, 1, 1.0f);
    EXPECT_NEAR(oscillator.width, 0.99f, 1e-5f) << "half a cycle in 50 ticks at PWM 1";

    struct Case {
        float mode;
        float width;  // after the next refresh with PWM 0
    };
    // The modes leave the phase running, set it to half a cycle or set it to 0. PWM 0 does not
    // advance it, so the starting phase of 0.3 ends as width 0.79, 0.99 or 0.49.
    const Case cases[] = {{0.0f, -1.0f}, {0.3344f, -1.0f}, {0.5f, 0.99f}, {0.6689f, 0.49f}, {1.0f, 0.49f}};
    for (const Case& c : cases) {
        OscillatorState held{};
        held.lfoPhase = 0.3f;
        resetPulseWidthLfo(held, c.mode);
        refreshOscillator(held, 1, 0.5f, 0.5f, 1, 0.0f);
        const float expected = c.width < 0.0f ? 0.3f + 0.49f : c.width;  // -1: left running
        EXPECT_FLOAT_EQ(held.width, expected) << c.mode;
    }
}

TEST(Oscillator, CentredShapesHaveTheirMeans)
{
    for (float width : {0.49f, 0.6f, 0.75f, 0.99f})
        EXPECT_NEAR(centredMean(shapeNarrowPulse, width), 0.0, 1e-4) << width;
    EXPECT_NEAR(centredMean(shapeGappedSaw, 0.49f), 0.0, 1e-4);
    EXPECT_GT(std::fabs(centredMean(shapeGappedSaw, 0.99f)), 0.01);
    EXPECT_NEAR(centredMean(shapeSplitRamp, 0.7f), 0.0, 1e-4);
}

TEST(Oscillator, ShapeValues)
{
    struct Case {
        OscillatorShape shape;
        float phase;
        float width;
        float value;
    };
    // The narrow pulse sits at width / 2 or one above it: 0.245 and 1.245 at width 0.49. Phase 0.5
    // at width 0.5 still belongs to the split ramp's rise.
    const Case cases[] = {
        {shapeSplitRamp, 0.0f, 0.5f, 0.5f},    {shapeSplitRamp, 0.5f, 0.5f, 1.5f},
        {shapeSplitRamp, 0.75f, 0.5f, 0.0f},   {shapeGappedSaw, 0.25f, 0.49f, 0.25f},
        {shapeNarrowPulse, 0.0f, 0.49f, 0.245f}, {shapeNarrowPulse, 0.3f, 0.49f, 1.245f},
        {shapeNarrowPulse, 0.7f, 0.99f, 0.495f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.shape(c.phase, c.width), c.value) << c.phase << ", " << c.width;
}

TEST(Oscillator, PairStepAdvancesTwoHalfSteps)
{
    const OscillatorState oscillator = refreshed(1, 0.5f, 0.5f, 0, 0);
    EXPECT_FLOAT_EQ(oscillatorIncrement(oscillator, 1.0f), 0.5f * 1.0000004f);
    // Truncated additions err towards zero, so over 1050 samples the errors add up instead of
    // cancelling; the phase is therefore compared with a tolerance.
    const TruncationRounding truncation;
    OscillatorStep step(oscillator, 1.0f);
    for (int i = 0; i < 1050; ++i)
        step.sample(0.01f);
    EXPECT_NEAR(step.phase, 0.5, 1e-3) << "1050 samples of 0.01 cycles: ten and a half cycles";
}

}  // namespace
}  // namespace gorak
