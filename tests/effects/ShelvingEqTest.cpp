#include "engine/effects/ShelvingEq.h"

#include "engine/effects/EffectPtr.h"
#include "tests/effects/StereoSignal.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>

namespace gorak {
namespace {

using testing::StereoSignal;
using testing::processInPlace;

using EqPtr = EffectPtr<ShelvingEq>;

/// The equaliser as the plug-in builds it.
EqPtr makeEq(float sampleRate = 44100.0f)
{
    return EqPtr(createShelvingEq(sampleRate, 150.0f, 12.0f, 10000.0f, 12.0f));
}

/// Gain in dB of a sine of the given frequency through the equaliser, measured on the processed
/// samples of the second half second (a whole number of periods for even frequencies in Hz).
double measuredGainDb(float sampleRate, double frequency)
{
    EqPtr eq = makeEq(sampleRate);
    const int32_t frames = static_cast<int32_t>(sampleRate);
    StereoSignal signal(frames);
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    constexpr double kAmplitude = 0.25;
    for (int32_t i = 0; i < frames; ++i)
        signal.left[i] = signal.right[i] = static_cast<float>(kAmplitude * std::sin(step * i));
    processInPlace(eq.get(), signal);

    double sinPart = 0.0;
    double cosPart = 0.0;
    const int32_t from = frames / 2;
    for (int32_t i = from; i < frames; ++i) {
        sinPart += signal.left[i] * std::sin(step * i);
        cosPart += signal.left[i] * std::cos(step * i);
    }
    const double amplitude = 2.0 * std::hypot(sinPart, cosPart) / (frames - from);
    return 20.0 * std::log10(amplitude / kAmplitude);
}

/// A stage's gain at z = e^(jw), from its stored coefficients.
double stageGain(const ShelvingEq& eq, int32_t stage, double w)
{
    const std::complex<double> z = std::polar(1.0, -w);
    auto real = [](float v) { return static_cast<double>(v); };
    const std::complex<double> numerator = real(eq.b0[stage]) + real(eq.b1[stage]) * z + real(eq.b2[stage]) * z * z;
    const std::complex<double> denominator = 1.0 + real(eq.a1[stage]) * z + real(eq.a2[stage]) * z * z;
    return std::abs(numerator / denominator);
}

// A constant settles at the low shelf's gain at 0 Hz, 10^(12/20) = 3.981; the single-precision
// coefficients and truncating arithmetic land a little below.
TEST(ShelvingEqProcess, AConstantSettlesAtTwelveDecibelsUp)
{
    EqPtr eq = makeEq();
    ASSERT_NE(eq, nullptr);
    StereoSignal signal(2 * 44100);
    std::fill(signal.left.begin(), signal.left.end(), 0.5f);
    std::fill(signal.right.begin(), signal.right.end(), -0.125f);
    processInPlace(eq.get(), signal);
    const float leftGain = signal.left.back() / 0.5f;
    const float rightGain = signal.right.back() / -0.125f;
    EXPECT_NEAR(leftGain, 3.978f, 0.003f);
    EXPECT_NEAR(rightGain, 3.978f, 0.003f);
    EXPECT_NEAR(signal.left[signal.frames() - 1000], signal.left.back(), 1e-5f) << "settled";
    RecordProperty("settledGain", std::to_string(leftGain));
}

// The fixed equaliser's response: +6 dB at both corners, +0.9 dB an octave above
// the low corner, flat within 0.1 dB from 1 to 3 kHz. The cookbook places the corners at the
// same frequencies at any rate.
TEST(ShelvingEqProcess, SinesShowTheShelfCornersAndTheFlatMiddle)
{
    struct Case {
        float sampleRate;
        double frequency;
        double gainDb;
        double tolerance;
    };
    const Case cases[] = {
        {44100.0f, 150.0, 6.0, 0.05},  {44100.0f, 10000.0, 6.0, 0.05}, {44100.0f, 300.0, 0.9, 0.05},
        {44100.0f, 1000.0, 0.0, 0.1},  {44100.0f, 1500.0, 0.0, 0.1},   {44100.0f, 2000.0, 0.0, 0.1},
        {44100.0f, 3000.0, 0.0, 0.1},  {44100.0f, 40.0, 11.9, 0.1},    {48000.0f, 150.0, 6.0, 0.05},
        {48000.0f, 10000.0, 6.0, 0.05}, {48000.0f, 2000.0, 0.0, 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(measuredGainDb(c.sampleRate, c.frequency), c.gainDb, c.tolerance)
            << c.frequency << " Hz at " << c.sampleRate << " Hz";
    }
}

TEST(ShelvingEqProcess, ChannelsAreFilteredApart)
{
    EqPtr eq = makeEq();
    StereoSignal signal(2000);
    signal.left[0] = 1.0f;
    processInPlace(eq.get(), signal);
    EXPECT_TRUE(std::all_of(signal.right.begin(), signal.right.end(), [](float v) { return v == 0.0f; }));
    EXPECT_NE(signal.left[10], 0.0f);
}

// Each shelf raises its end of the band by 12 dB and leaves the other end alone, at every rate.
TEST(ShelvingEqDesign, LowShelvesRaiseZeroHertzAndHighShelvesHalfTheRate)
{
    const double twelveDb = std::pow(10.0, 12.0 / 20.0);
    for (float rate : {8000.0f, 16000.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        EqPtr eq = makeEq(rate);
        for (int32_t stage = 0; stage < kShelvingEqStages; ++stage) {
            const bool low = stage % 2 == 0;
            EXPECT_NEAR(stageGain(*eq, stage, 0.0), low ? twelveDb : 1.0, 0.02) << rate << " stage " << stage;
            EXPECT_NEAR(stageGain(*eq, stage, std::numbers::pi), low ? 1.0 : twelveDb, 0.02)
                << rate << " stage " << stage;
        }
        EXPECT_EQ(eq->b0[0], eq->b0[2]);
        EXPECT_EQ(eq->a2[1], eq->a2[3]);
    }
}

// At rates below 20 kHz the 10 kHz corner lies above half the rate and moves to 0.49 x rate,
// where the shelf is half-way up: +6 dB.
TEST(ShelvingEqDesign, ACornerAboveHalfTheRateMovesBelowIt)
{
    EqPtr eq = makeEq(16000.0f);
    const double corner = 2.0 * std::numbers::pi * 0.49;
    EXPECT_NEAR(20.0 * std::log10(stageGain(*eq, 1, corner)), 6.0, 0.01);
}

TEST(ShelvingEqSampleRate, RedesignsTheStagesAndKeepsTheirStates)
{
    EqPtr eq = makeEq(44100.0f);
    StereoSignal signal(500);
    std::fill(signal.left.begin(), signal.left.end(), 0.3f);
    processInPlace(eq.get(), signal);
    const ShelvingEq before = *eq;

    EXPECT_EQ(setSampleRate(eq.get(), 48000.0f), 1);
    EqPtr fresh = makeEq(48000.0f);
    EXPECT_EQ(eq->sampleRate, 48000.0f);
    for (int32_t stage = 0; stage < kShelvingEqStages; ++stage) {
        EXPECT_EQ(eq->b0[stage], fresh->b0[stage]);
        EXPECT_EQ(eq->b1[stage], fresh->b1[stage]);
        EXPECT_EQ(eq->b2[stage], fresh->b2[stage]);
        EXPECT_EQ(eq->a1[stage], fresh->a1[stage]);
        EXPECT_EQ(eq->a2[stage], fresh->a2[stage]);
        EXPECT_EQ(eq->x1[stage], before.x1[stage]);
        EXPECT_EQ(eq->x2[stage], before.x2[stage]);
        EXPECT_EQ(eq->y1[stage], before.y1[stage]);
        EXPECT_EQ(eq->y2[stage], before.y2[stage]);
    }
    EXPECT_NE(eq->b1[0], before.b1[0]);
}

// A rate that is not a positive number gives stages that pass their input unchanged instead of
// coefficients of NaN that the kept states would carry on for ever.
TEST(ShelvingEqSampleRate, AnUnusableRateLeavesTheSignalUnchanged)
{
    EqPtr eq = makeEq(0.0f);
    ASSERT_NE(eq, nullptr);
    StereoSignal signal(100);
    for (int32_t i = 0; i < 100; ++i)
        signal.left[i] = signal.right[i] = 0.01f * static_cast<float>(i);
    const StereoSignal input = signal;
    processInPlace(eq.get(), signal);
    EXPECT_EQ(signal.left, input.left);

    EXPECT_EQ(setSampleRate(eq.get(), 44100.0f), 1);
    processInPlace(eq.get(), signal);
    EXPECT_TRUE(std::isfinite(signal.left.back()));
    EXPECT_NE(signal.left.back(), input.left.back());
}

TEST(ShelvingEqAllocation, CreateReturnsNoneWhenMemoryIsShort)
{
    const testing::AllocationFailure failure(sizeof(ShelvingEq));
    EXPECT_EQ(makeEq(), nullptr);
    EXPECT_EQ(failure.refused(), 1);
}

TEST(EffectRecords, EveryEqualiserOperationAcceptsAnAbsentEqualiser)
{
    destroy(static_cast<ShelvingEq*>(nullptr));
    EXPECT_EQ(setSampleRate(static_cast<ShelvingEq*>(nullptr), 44100.0f), 0);
    designShelf(nullptr, 150.0f, 12.0f, 0);
    StereoSignal signal(10);
    signal.left[3] = 1.0f;
    processInPlace(static_cast<ShelvingEq*>(nullptr), signal);
    EXPECT_EQ(signal.left[3], 1.0f);

    EqPtr eq = makeEq();
    const ShelvingEq before = *eq;
    designShelf(eq.get(), 1000.0f, 3.0f, 4);
    designShelf(eq.get(), 1000.0f, 3.0f, -1);
    EXPECT_EQ(std::memcmp(&before, eq.get(), sizeof(ShelvingEq)), 0) << "a stage outside 0..3 changes nothing";
}

}  // namespace
}  // namespace gorak
