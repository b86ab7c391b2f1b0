#include "tests/engine/EngineFixture.h"
#include "engine/effects/ShelvingEq.h"
#include "tests/support/AllocationControl.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numeric>

#include <xmmintrin.h>

namespace gorak::testing {
namespace {

class BlockRendererTest : public EngineFixture {};

std::vector<int64_t> sliceLengths(const std::vector<int64_t>& ticks)
{
    std::vector<int64_t> lengths;
    for (size_t i = 1; i < ticks.size(); ++i)
        lengths.push_back(ticks[i] - ticks[i - 1]);
    return lengths;
}

TEST_F(BlockRendererTest, SlicesAlternate220And221At44100)
{
    const std::vector<int64_t> ticks = tickPositions(401);
    EXPECT_EQ(ticks.front(), 0) << "the first tick falls on the first sample";
    const std::vector<int64_t> lengths = sliceLengths(ticks);
    for (size_t i = 1; i < lengths.size(); ++i) {
        ASSERT_TRUE(lengths[i] == 220 || lengths[i] == 221) << i;
        if (i > 1) {
            ASSERT_NE(lengths[i], lengths[i - 1]) << "alternating, slice " << i;
        }
    }
    EXPECT_NEAR(static_cast<double>(ticks.back()) / 400.0, 220.5, 0.01);
}

TEST_F(BlockRendererTest, SlicesAre240With239NowAndThenAt48000)
{
    start(48000.0f, 512);
    const std::vector<int64_t> lengths = sliceLengths(tickPositions(1001));
    EXPECT_EQ(lengths.front(), 239) << "0.005 in single precision lies slightly below 0.005";
    EXPECT_TRUE(std::all_of(lengths.begin() + 1, lengths.end(), [](int64_t n) { return n == 240; }));
}

TEST_F(BlockRendererTest, EventsTakeEffectAtTheirTick)
{
    usePlainPatch();
    const std::vector<int64_t> ticks = tickPositions(3);  // 0, 220, 440; the engine now stands at 440
    ASSERT_EQ(ticks, (std::vector<int64_t>{0, 220, 440}));
    // The tick at 440 ran at the end of the last block. A note at offset 0 of the block starting
    // at 440 is due at the block's first tick (661); the filter input lags one sample behind.
    send({noteOnEvent(0, 69)});
    const StereoBuffer out = render(512);
    EXPECT_EQ(position - 512 + static_cast<int64_t>(out.firstNonZero()), 661 + 1);
}

TEST_F(BlockRendererTest, FirstBlockAppliesEventsBeforeTheFirstSample)
{
    usePlainPatch();
    send({noteOnEvent(219, 69)});
    const StereoBuffer out = render(512);
    EXPECT_EQ(out.firstNonZero(), 1u) << "offsets below one tick apply at the tick at sample 0";
}

TEST_F(BlockRendererTest, OutputDoesNotDependOnHowTheHostCutsTheBlocks)
{
    const std::vector<int64_t> ticks = tickPositions(400);
    // The last sample before a tick that ends a 221-sample slice: the tick before lies 221 samples
    // back, so its limit (220 samples on) does not take the event, and every block plan applies it
    // at the tick that follows, inside its block or at the block's end.
    auto beforeTick = [&](size_t k) {
        while (ticks[k] - ticks[k - 1] != 221)
            ++k;
        return ticks[k] - 1;
    };
    auto phrase = [&] {
        // Retriggers, legato glides, pitch bend, volume, a program change.
        return std::vector<TimedEvent>{
            {beforeTick(5), noteOnEvent(0, 45, 120)},    {beforeTick(40), noteOnEvent(0, 52, 60)},
            {beforeTick(60), noteOffEvent(0, 45)},       {beforeTick(62), pitchBendEvent(0, 12000)},
            {beforeTick(90), controllerEvent(0, 7, 90)}, {beforeTick(120), noteOffEvent(0, 52)},
            {beforeTick(130), noteOnEvent(0, 57, 100)},  {beforeTick(150), programChangeEvent(0, 15)},
            {beforeTick(152), noteOnEvent(0, 40, 127)},  {beforeTick(200), noteOffEvent(0, 57)},
            {beforeTick(202), noteOffEvent(0, 40)},      {beforeTick(260), noteOnEvent(0, 64, 90)},
        };
    };
    const int64_t frames = ticks[330];
    std::vector<StereoBuffer> outputs;
    for (int32_t blockSize : {4096, 512, 441, 64, 37, 1}) {
        start(44100.0f, blockSize);
        outputs.push_back(renderWithEvents(frames, blockSize, phrase()));
    }
    ASSERT_GT(outputs[0].peak(), 0.05f);
    // A slice cut by a block boundary renders as if it had come whole, so the results agree to
    // the last bit, not only within a tolerance.
    for (size_t k = 1; k < outputs.size(); ++k) {
        EXPECT_EQ(outputs[k].firstNonZero(), outputs[0].firstNonZero());
        EXPECT_TRUE(outputs[k].left == outputs[0].left) << "run " << k;
        EXPECT_TRUE(outputs[k].right == outputs[0].right) << "run " << k;
    }
}

TEST_F(BlockRendererTest, ABlockThatEndsOnATickRunsItAtItsEnd)
{
    usePlainPatch();
    const std::vector<int64_t> ticks = tickPositions(3);  // 0, 220, 440: the engine stands at 440
    ASSERT_EQ(ticks, (std::vector<int64_t>{0, 220, 440}));
    // A block of 221 samples ends on the tick at 661, which takes the note at its last sample.
    send({noteOnEvent(220, 69)});
    render(221);
    EXPECT_EQ(view().eventQueue().count, 0) << "applied at the block's end";
    EXPECT_EQ(view().noteStack().noteEntries[0], 69);
    // The next block begins with a full slice: its first tick lies 220 samples in (at 881).
    EXPECT_EQ(static_cast<int32_t>(view().tickCountdown()), 220);
    send({noteOnEvent(0, 72)});
    render(219);
    EXPECT_EQ(view().eventQueue().count, 1) << "not yet due";
    render(2);
    EXPECT_EQ(view().eventQueue().count, 0);
    EXPECT_EQ(view().noteStack().noteEntries[0], 72);
}

TEST_F(BlockRendererTest, AQueuedParameterChangeTakesEffectAtTheTickOfAMidiEventOfItsFrame)
{
    usePlainPatch();
    const std::vector<int64_t> ticks = tickPositions(3);  // the engine stands at 440, as above
    ASSERT_EQ(ticks, (std::vector<int64_t>{0, 220, 440}));
    // Due at the block's end, with the note queued before it at the same frame.
    send({noteOnEvent(220, 69)});
    engine->queueParameterChange(220, MAIN_VOL, 0.25f);
    render(221);
    EXPECT_EQ(listener.parameterChanges, 1);
    EXPECT_EQ(parameterValues[MAIN_VOL].load(), 0.25f);
    EXPECT_EQ(view().noteStack().noteEntries[0], 69);
    // Not before its tick: offset 0 of a block whose first tick lies 220 samples in.
    engine->queueParameterChange(0, MAIN_VOL, 0.5f);
    render(219);
    EXPECT_EQ(listener.parameterChanges, 1) << "not yet due";
    EXPECT_EQ(parameterValues[MAIN_VOL].load(), 0.25f);
    render(2);
    EXPECT_EQ(listener.parameterChanges, 2);
    EXPECT_EQ(parameterValues[MAIN_VOL].load(), 0.5f);
}

TEST_F(BlockRendererTest, AnEventOffTheGridIsAppliedAtTheTickOfItsBlock)
{
    // A note at sample 300: with one large block it is due at the tick at 220 (up to one tick
    // early); with 64-sample blocks it arrives in a block without a tick and waits for 440.
    for (const auto& [blockSize, expectedTick] : {std::pair{4096, 220}, std::pair{64, 440}}) {
        start(44100.0f, blockSize);
        usePlainPatch();
        const StereoBuffer out = renderWithEvents(4096, blockSize, {{300, noteOnEvent(0, 69)}});
        EXPECT_EQ(out.firstNonZero(), static_cast<size_t>(expectedTick + 1)) << blockSize;
    }
}

TEST_F(BlockRendererTest, OffsetsOutsideTheBlockAreNeitherLostNorHoldOthersBack)
{
    usePlainPatch();
    tickPositions(2);  // stand at 220; the next ticks are at 440 and 661
    // A note off far beyond the block comes first and must not hold back the note on behind it.
    send({noteOffEvent(5000, 30), noteOnEvent(100, 69)});
    const StereoBuffer out = render(512);
    EXPECT_EQ(view().eventQueue().count, 0) << "applied within their block";
    EXPECT_LT(out.firstNonZero(), out.size());
    send({noteOnEvent(-50, 72)});  // a negative offset is due at the next tick
    render(512);
    EXPECT_EQ(view().eventQueue().count, 0);
    EXPECT_EQ(view().noteStack().noteEntries[0], 72);
}

TEST_F(BlockRendererTest, ReplacingOverwritesAndAccumulatingAdds)
{
    usePlainPatch();
    send({noteOnEvent(0, 57)});
    std::vector<float> left(512, 0.25f), right(512, -0.5f);
    float* outputs[2] = {left.data(), right.data()};
    processReplacing(outputs, 512);
    const std::vector<float> replacedLeft = left;

    start(44100.0f, 512);
    usePlainPatch();
    send({noteOnEvent(0, 57)});
    std::vector<float> accLeft(512, 0.25f), accRight(512, -0.5f);
    float* accumulate[2] = {accLeft.data(), accRight.data()};
    processAccumulating(accumulate, 512);
    const TruncationRounding truncation;  // the sum is taken under the engine's rounding
    for (size_t i = 0; i < 512; ++i)
        ASSERT_EQ(accLeft[i], 0.25f + replacedLeft[i]) << i;
}

TEST_F(BlockRendererTest, AccumulatingBlocksLargerThanTheScratchOrWithoutOneRenderWhole)
{
    auto renderAccumulating = [&](int32_t scratchFrames, int32_t frames) {
        start(44100.0f, scratchFrames);
        usePlainPatch();
        send({noteOnEvent(0, 50, 127)});
        std::vector<float> left(static_cast<size_t>(frames) + 8, 1.0f), right(left);
        float* outputs[2] = {left.data(), right.data()};
        processAccumulating(outputs, frames);
        EXPECT_EQ(left[static_cast<size_t>(frames)], 1.0f) << "nothing written beyond the block";
        left.resize(static_cast<size_t>(frames));
        return left;
    };
    const std::vector<float> reference = renderAccumulating(8192, 8192);
    for (int32_t scratchFrames : {1000, 64, 0}) {
        const std::vector<float> pieces = renderAccumulating(scratchFrames, 8192);
        double largest = 0.0;
        for (size_t i = 0; i < reference.size(); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(pieces[i]) - reference[i]));
        EXPECT_EQ(largest, 0.0) << "scratch " << scratchFrames;
        EXPECT_GT(*std::max_element(pieces.begin(), pieces.end()), 1.01f);
    }
}

TEST_F(BlockRendererTest, BadTempiNeverReachADivision)
{
    struct Case {
        double hostTempo;
        float used;
    };
    const Case cases[] = {{140.0, 140.0f},
                          {0.0, 120.0f},
                          {-60.0, 120.0f},
                          {std::numeric_limits<double>::quiet_NaN(), 120.0f},
                          {std::numeric_limits<double>::infinity(), 120.0f},
                          {1.0e30, 1000.0f},
                          {0.25, 1.0f}};
    for (const Case& c : cases) {
        hostTempo = c.hostTempo;
        render(64);
        EXPECT_EQ(view().tempo(), c.used) << c.hostTempo;
    }
}

TEST_F(BlockRendererTest, ASliceOfMeanOneMovesTheMeterTo0Point0952)
{
    usePlainPatch();
    view().meterSum(0) = 220.0f;  // as if the first full slice (220 samples) held only 1.0
    render(256);
    ASSERT_FALSE(listener.meterReports.empty());
    EXPECT_EQ(listener.meterReports[0].index, 0);
    EXPECT_NEAR(listener.meterReports[0].value, 0.0952381f, 1e-6f);
    EXPECT_EQ(listener.meterReports[1].index, 1);
    EXPECT_EQ(listener.meterReports[1].value, 0.0f);

    view().meterLevel(0) = 0.99f;
    view().meterSum(0) = 1.0e6f;
    render(256);
    EXPECT_EQ(view().meterLevel(0), 1.0f) << "a stored level never exceeds 1";
}

TEST_F(BlockRendererTest, ActivityOutlastsTheLastEventByAFifthOfASecond)
{
    usePlainPatch();
    send({controllerEvent(0, 1, 64)});  // a controller that changes nothing still counts
    auto activityReports = [&] {
        std::vector<float> values;
        for (const auto& report : listener.meterReports) {
            if (report.index == -1)
                values.push_back(report.value);
        }
        return values;
    };
    int32_t blocksUntilOff = -1;
    for (int32_t block = 0; block < 40 && blocksUntilOff < 0; ++block) {
        render(512);
        const std::vector<float> values = activityReports();
        if (!values.empty() && values.back() == 0.0f)
            blocksUntilOff = block;
    }
    EXPECT_EQ(blocksUntilOff, 18) << "holdLength 9332: off at the end of the 18th block after";
    const std::vector<float> values = activityReports();
    EXPECT_EQ(std::count(values.begin(), values.end(), 0.0f), 1);
}

TEST_F(BlockRendererTest, ABlockOfZeroFramesRendersNothingAndRunsNoTick)
{
    const float countdown = view().tickCountdown();
    float* outputs[2] = {nullptr, nullptr};
    processReplacing(outputs, 0);
    processAccumulating(outputs, 0);
    processReplacing(nullptr, -5);
    EXPECT_EQ(view().tickCountdown(), countdown);
}

TEST_F(BlockRendererTest, TheAudioPathDoesNotAllocate)
{
    listener.recordMeters = false;
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    const MidiEvent events[] = {noteOnEvent(0, 45), pitchBendEvent(100, 15000), controllerEvent(200, 7, 80),
                                noteOnEvent(300, 52), programChangeEvent(400, 15), noteOffEvent(500, 45)};
    for (int32_t warmUp = 0; warmUp < 4; ++warmUp)
        processReplacing(outputs, 512);
    AllocationCounter counter;
    for (int32_t block = 0; block < 200; ++block) {
        engine->processEvents(events, 6);
        if (block % 2 == 0)
            processReplacing(outputs, 512);
        else
            processAccumulating(outputs, 512);
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(BlockRendererTest, TheFloatingPointEnvironmentIsRestoredAfterEachBlock)
{
    std::fesetround(FE_UPWARD);
    const unsigned int sseBefore = _mm_getcsr();
    uint16_t x87Before = 0;
    __asm__ volatile("fnstcw %0" : "=m"(x87Before));
    render(512);
    uint16_t x87After = 0;
    __asm__ volatile("fnstcw %0" : "=m"(x87After));
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    EXPECT_EQ(_mm_getcsr(), sseBefore) << "rounding and flush-to-zero are as before";
    EXPECT_EQ(x87After, x87Before);
    std::fesetround(FE_TONEAREST);
}

/// Sets the x87 unit's rounding field alone (bits 10 and 11), leaving SSE's as it is.
void setX87Rounding(uint16_t field)
{
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    word = static_cast<uint16_t>((word & ~0x0C00u) | field);
    __asm__ volatile("fldcw %0" : : "m"(word));
}

// Where the engine leaves the x87 control word alone (glibc on x86-64, whose libm computes in SSE
// registers), and where it sets truncation there too, the host's x87 rounding never reaches the
// output: the same notes, glides, bend and control ticks (exp, exp2, pow, cos and sincos at every
// tick) render the same bits under each of the x87's four rounding modes.
TEST_F(BlockRendererTest, TheHostsX87RoundingDoesNotReachTheOutput)
{
    const std::vector<TimedEvent> phrase = {
        {0, noteOnEvent(0, 45, 120)},      {3000, noteOnEvent(0, 52, 60)},     {6000, pitchBendEvent(0, 12000)},
        {9000, controllerEvent(0, 7, 90)}, {12000, noteOffEvent(0, 45)},       {15000, noteOnEvent(0, 64, 100)},
        {20000, noteOffEvent(0, 52)},      {26000, noteOffEvent(0, 64)},
    };
    std::vector<StereoBuffer> outputs;
    for (uint16_t field : {0x0000, 0x0400, 0x0800, 0x0C00}) {  // nearest, down, up, toward zero
        setX87Rounding(field);
        start(44100.0f, 512);
        outputs.push_back(renderWithEvents(30000, 512, phrase));
        setX87Rounding(0x0000);
    }
    ASSERT_GT(outputs[0].peak(), 0.05f);
    for (size_t k = 1; k < outputs.size(); ++k) {
        EXPECT_TRUE(outputs[k].left == outputs[0].left) << "x87 rounding field " << k;
        EXPECT_TRUE(outputs[k].right == outputs[0].right) << "x87 rounding field " << k;
    }
}

TEST_F(BlockRendererTest, SilenceDecaysToExactZeroInsteadOfDenormals)
{
    usePlainPatch();
    send({noteOnEvent(0, 45, 127)});
    render(8192);
    send({noteOffEvent(0, 45)});
    render(44100 * 4);
    const ShelvingEq& equaliser = *effects().equaliser();
    for (int32_t stage = 0; stage < kShelvingEqStages; ++stage) {
        EXPECT_EQ(equaliser.y1[stage], 0.0f) << stage;
        EXPECT_EQ(equaliser.y2[stage], 0.0f) << stage;
    }
}

}  // namespace
}  // namespace gorak::testing
