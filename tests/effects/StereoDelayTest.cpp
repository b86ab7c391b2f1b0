/*
 * Checks a two-channel delay whose lines are circular buffers, looking both at the record's fields
 * and at the sound that comes out. In each line the cursor walks from buffer towards end and
 * wraps, so the distance between those two pointers is the echo time, while capacity bounds how
 * far end may move. Tests typically build a delay, set its lengths, run a signal through it in
 * place and then read samples or slots. Order matters throughout: cursor and slot contents carry
 * over from one call to the next, and a rate change replaces the lines altogether. The last tests
 * take memory away, or pass no delay at all, and expect calls that do nothing.
 */
#include "engine/effects/StereoDelay.h"

#include "engine/EngineTuning.h"
#include "engine/TruncationRounding.h"
#include "engine/effects/EffectPtr.h"
#include "tests/effects/StereoSignal.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace gorak {
namespace {

using testing::StereoSignal;
using testing::processInPlace;

using DelayPtr = EffectPtr<StereoDelay>;

DelayPtr makeDelay(float sampleRate = 44100.0f)
{
    // 5000 is the longest delay in milliseconds, which fixes the capacity: 44100 samples per
    // second for 5 s gives 220500 slots per line. The returned pointer owns the record, and it is
    // null when creation is refused.
    return DelayPtr(createStereoDelay(sampleRate, 5000));
}

int32_t cursorSlot(const DelayLine& line)
{
    // Counts in samples from the start of the line, so a valid result lies in 0 to length - 1.
    return static_cast<int32_t>(line.cursor - line.buffer);
}

void setBothLengths(StereoDelay* delay, int32_t samples)
{
    // Each channel has a line of its own, and setLength changes just the one it is given.
    setLength(delay, 0, samples);
    setLength(delay, 1, samples);
}

TEST(StereoDelayCreate, HoldsFiveSecondsPerLineWithHalfOfItAsTheFirstLength)
{
    DelayPtr delay = makeDelay();
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->capacity, 5 * 44100);
    EXPECT_EQ(delay->maxMilliseconds, 5000);
    EXPECT_EQ(delay->sampleRate, 44100.0f);
    EXPECT_EQ(delay->wet, 0.5f);
    EXPECT_EQ(delay->dry, 1.0f);
    for (const DelayLine& line : delay->lines) {
        // Half the capacity: 220500 / 2 = 110250 samples, or 2.5 s.
        EXPECT_EQ(line.length, 110250);
        EXPECT_EQ(line.feedback, 0.3f);
        ASSERT_NE(line.buffer, nullptr);
        EXPECT_EQ(line.cursor, line.buffer);
        // The end follows the length in use, not the capacity; the slots between the two are
        // allocated but not played.
        EXPECT_EQ(line.end, line.buffer + 110250);
        // Scans up to the capacity rather than to the end, so the slots not yet in use must be
        // silent too.
        EXPECT_TRUE(std::all_of(line.buffer, line.buffer + delay->capacity, [](float v) { return v == 0.0f; }));
    }
    // With a shared buffer the two channels would hear each other's echoes.
    EXPECT_NE(delay->lines[0].buffer, delay->lines[1].buffer);
}

TEST(StereoDelayCreate, CapacityIsTheWholeRateTimesFiveSeconds)
{
    struct Case {
        float sampleRate;
        int32_t capacity;
    };
    // The rate is truncated before the multiplication; rates above 429.5 kHz overflow a 32-bit
    // product of rate and milliseconds.
    const Case cases[] = {{44100.0f, 220500},   {48000.0f, 240000},    {22050.0f, 110250},
                          {44100.9f, 220500},   {96000.0f, 480000},    {192000.0f, 960000},
                          {768000.0f, 3840000}, {1536000.0f, 7680000}, {1000.0f, 5000}};
    for (const Case& c : cases) {
        DelayPtr delay = makeDelay(c.sampleRate);
        ASSERT_NE(delay, nullptr) << c.sampleRate;
        // For 44100.9 Hz the truncated rate gives 44100 x 5 = 220500; multiplying first would give
        // 220504.
        EXPECT_EQ(delay->capacity, c.capacity) << c.sampleRate;
        EXPECT_EQ(delay->lines[1].length, c.capacity / 2) << c.sampleRate;
    }
}

TEST(StereoDelayCreate, RefusesRatesThatGiveNoLine)
{
    // Zero and 0.1 both truncate to a rate of 0 and so to an empty line. NaN, infinity and 3.0e9
    // have no 32-bit integer value, so they have to be turned away before the conversion.
    for (float rate : {0.0f, -44100.0f, 0.1f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), 3.0e9f})
        EXPECT_EQ(makeDelay(rate), nullptr) << rate;
}

// The seven note lengths at 120 BPM and 44.1 kHz, computed as the control update does.
TEST(StereoDelayLength, TempoDivisionsAt120BpmGiveTheSevenNoteLengths)
{
    // Each length is half the one before with the fraction dropped: 11025 / 2 = 5512.5 becomes
    // 5512, and the last is 689.0625 cut to 689.
    const int32_t expected[kTempoDivisionCount] = {44100, 22050, 11025, 5512, 2756, 1378, 689};
    DelayPtr delay = makeDelay();
    const float sampleRate = 44100.0f;
    const float tempo = 120.0f;
    for (int32_t k = 0; k < kTempoDivisionCount; ++k) {
        int32_t n = 0;
        {
            // The inner braces keep the truncating mode to this one computation, so the checks
            // below run under the normal rounding.
            const TruncationRounding truncation;
            n = static_cast<int32_t>(TempoDivisionTable[k] * sampleRate / tempo);
        }
        EXPECT_EQ(n, expected[k]) << "division " << k;
        // These lengths already lie within 1 to 220500, so the limit must hand them back
        // unchanged.
        EXPECT_EQ(limitDelayLength(delay.get(), n), expected[k]);
        setBothLengths(delay.get(), n);
        EXPECT_EQ(delay->lines[0].length, expected[k]);
        EXPECT_EQ(delay->lines[1].length, expected[k]);
        EXPECT_EQ(delay->lines[1].end, delay->lines[1].buffer + expected[k]);
    }
}

// Lengths outside the line (slow tempos with long divisions, zero or negative requests) are
// brought into [1, capacity], both by the helper and by setLength itself.
TEST(StereoDelayLength, RequestsOutsideTheLineAreLimitedIntoIt)
{
    DelayPtr delay = makeDelay();
    int32_t atTwentyBpm = 0;
    {
        const TruncationRounding truncation;
        // The longest division at a slow tempo: 120 x 44100 / 20 = 264600 samples, or 6 s, which
        // is more than the 5 s line holds.
        atTwentyBpm = static_cast<int32_t>(TempoDivisionTable[0] * 44100.0f / 20.0f);
    }
    ASSERT_EQ(atTwentyBpm, 264600);
    struct Case {
        int32_t request;
        int32_t applied;
    };
    // The values sit on both sides of each limit, with the two 32-bit extremes added, where
    // careless arithmetic on the request would overflow.
    const Case cases[] = {{atTwentyBpm, 220500},
                          {220501, 220500},
                          {220500, 220500},
                          {std::numeric_limits<int32_t>::max(), 220500},
                          {1, 1},
                          {0, 1},
                          {-1, 1},
                          {std::numeric_limits<int32_t>::min(), 1},
                          {689, 689}};
    for (const Case& c : cases) {
        EXPECT_EQ(limitDelayLength(delay.get(), c.request), c.applied) << c.request;
        for (int32_t channel : {0, 1}) {
            // The same delay serves all the cases, so its lines are stretched and cut in turn, for
            // example from 220500 down to 1 and later up to 689.
            setLength(delay.get(), channel, c.request);
            const DelayLine& line = delay->lines[channel];
            EXPECT_EQ(line.length, c.applied) << c.request;
            EXPECT_EQ(line.end, line.buffer + c.applied) << c.request;
            // Strictly below the end, because the cursor names the next slot to be used and the
            // end is one past the last.
            EXPECT_LT(line.cursor, line.end);
        }
    }
    // The lines still run inside their memory at both extremes.
    StereoSignal signal(1000);
    signal.left[0] = 1.0f;
    setBothLengths(delay.get(), std::numeric_limits<int32_t>::max());
    processInPlace(delay.get(), signal);
    // The first run left the cursors at slot 1000. A request of -7 becomes a length of 1, so they
    // must also be pulled back before the next run.
    setBothLengths(delay.get(), -7);
    processInPlace(delay.get(), signal);
    // A line of one slot wraps after each sample, so its cursor is back at the start whatever the
    // number of frames.
    EXPECT_EQ(delay->lines[0].cursor, delay->lines[0].buffer);
}

TEST(StereoDelayLength, ChannelOutsideTheTwoLinesChangesNothing)
{
    DelayPtr delay = makeDelay();
    // 2 and -1 are the nearest indices outside the two lines; writing through either would touch
    // memory that is not a line.
    setLength(delay.get(), 2, 100);
    setLength(delay.get(), -1, 100);
    EXPECT_EQ(delay->lines[0].length, 110250);
    EXPECT_EQ(delay->lines[1].length, 110250);
}

// An impulse comes back exactly `length` samples later, and again every `length` samples scaled
// by the feedback; each line keeps to its own channel.
TEST(StereoDelayProcess, AnImpulseReturnsEveryLengthSamplesScaledByTheFeedback)
{
    struct Case {
        int32_t length;
        float feedback;
    };
    // Worked through for the first case: feedback 0.475 gives echoes of 0.5, 0.5 x 0.475 = 0.2375
    // and 0.5 x 0.475 x 0.475 = 0.1128. With feedback 0 only the first echo remains.
    const Case cases[] = {{44100, 0.95f * 0.5f}, {689, 0.95f}, {5512, 0.0f}};
    for (const Case& c : cases) {
        DelayPtr delay = makeDelay();
        delay->dry = 0.5f;
        delay->wet = 0.5f;
        delay->lines[0].feedback = delay->lines[1].feedback = c.feedback;
        setBothLengths(delay.get(), c.length);

        // Shifting the right impulse by 7 samples makes a leak between the channels show up at a
        // position where silence is expected.
        constexpr int32_t kRightOffset = 7;
        // The third echo on the right falls at 3 x length + 7, so the extra 100 frames keep it
        // inside the signal.
        StereoSignal signal(3 * c.length + 100);
        signal.left[0] = 1.0f;
        signal.right[kRightOffset] = 1.0f;
        processInPlace(delay.get(), signal);

        for (int32_t ch = 0; ch < 2; ++ch) {
            const std::vector<float>& out = signal.channel(ch);
            const int32_t onset = ch == 0 ? 0 : kRightOffset;
            EXPECT_NEAR(out[onset], 0.5f, 1e-6f) << "dry part";
            EXPECT_NEAR(out[onset + c.length], 0.5f, 1e-6f) << "first echo, length " << c.length;
            EXPECT_NEAR(out[onset + 2 * c.length], 0.5f * c.feedback, 1e-6f);
            EXPECT_NEAR(out[onset + 3 * c.length], 0.5f * c.feedback * c.feedback, 1e-6f);
            for (int32_t i = 0; i < signal.frames(); ++i) {
                // Skips the impulse and its echoes. For samples before the right onset the
                // remainder is negative but not zero, so they are still checked for silence.
                if (i == onset || (i - onset) % c.length == 0)
                    continue;
                // A small bound instead of exact zero, since the line stores its input less a tiny
                // offset.
                ASSERT_LT(std::fabs(out[i]), 1e-8f) << "channel " << ch << " sample " << i;
            }
        }
    }
}

// With dry 1 and wet 0.5, the mix is x + 0.5 d: the dry signal passes unscaled.
TEST(StereoDelayProcess, DryGainOneLeavesTheInputAsItIs)
{
    DelayPtr delay = makeDelay();
    // As long as the signal itself: the echo of sample 0 would fall at sample 100, one past the
    // last, so the wet part adds only silence and the comparison can be exact.
    setBothLengths(delay.get(), 100);
    delay->lines[0].feedback = delay->lines[1].feedback = 0.0f;
    StereoSignal signal(100);
    for (int32_t i = 0; i < 100; ++i)
        signal.left[i] = signal.right[i] = 0.25f * static_cast<float>(i % 5) - 0.5f;
    const StereoSignal input = signal;
    processInPlace(delay.get(), signal);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(signal.left[i], input.left[i]) << i;
}

// Gives each test a line short enough to check slot by slot. Wet and feedback are 0, so the slots
// hold what was fed in and nothing that came round again.
class StereoDelayLineEdit : public ::testing::Test {
protected:
    // A four-slot left line holding 1, 2, 3, 4 (less the input offset), cursor back at slot 0.
    void SetUp() override
    {
        delay = makeDelay();
        delay->wet = 0.0f;
        delay->lines[0].feedback = 0.0f;
        // Four samples into four slots fill the line exactly once, which brings the cursor back to
        // the start.
        setLength(delay.get(), 0, 4);
        StereoSignal signal(4);
        signal.left = {1.0f, 2.0f, 3.0f, 4.0f};
        processInPlace(delay.get(), signal);
    }

    const DelayLine& left() const { return delay->lines[0]; }

    // Moves the cursor by playing silence. With feedback at 0 this also overwrites the slots it
    // passes, so the numbers stored there are lost.
    void advance(int32_t samples)
    {
        StereoSignal silence(samples);
        processInPlace(delay.get(), silence);
    }

    DelayPtr delay;
};

TEST_F(StereoDelayLineEdit, ALongerLineRepeatsItsSlotsFromTheStart)
{
    ASSERT_EQ(cursorSlot(left()), 0);
    setLength(delay.get(), 0, 10);
    // Slot m takes the value of old slot m % 4, so the third copy is cut short: slots 8 and 9 hold
    // 1 and 2.
    const float expected[10] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
    for (int32_t m = 0; m < 10; ++m)
        EXPECT_NEAR(left().buffer[m], expected[m], 1e-6f) << "slot " << m;
    EXPECT_EQ(left().end, left().buffer + 10);
    EXPECT_EQ(cursorSlot(left()), 0);
    EXPECT_EQ(left().buffer[10], 0.0f) << "nothing beyond the new end";
}

TEST_F(StereoDelayLineEdit, AShorterLineSendsACursorAtOrBeyondItsEndToTheStart)
{
    setLength(delay.get(), 0, 10);
    advance(7);
    ASSERT_EQ(cursorSlot(left()), 7);
    // The cursor stays only while it is below the new length: 7 is below 8, but not below 7 in the
    // next step.
    setLength(delay.get(), 0, 8);
    EXPECT_EQ(cursorSlot(left()), 7) << "still inside";
    setLength(delay.get(), 0, 7);
    EXPECT_EQ(cursorSlot(left()), 0) << "at the new end";

    // From slot 0 in a line of 7, five samples lead to slot 5, which lies outside a line of 3.
    advance(5);
    setLength(delay.get(), 0, 3);
    EXPECT_EQ(cursorSlot(left()), 0) << "beyond the new end";
    EXPECT_EQ(left().end, left().buffer + 3);
}

TEST_F(StereoDelayLineEdit, TheSameLengthLeavesTheLineUntouched)
{
    advance(2);
    const float before = left().buffer[0];
    // Acts as a marker: repeating or clearing slots past the end would replace the 9.
    left().buffer[5] = 9.0f;  // a stale slot beyond the end
    setLength(delay.get(), 0, 4);
    EXPECT_EQ(cursorSlot(left()), 2);
    EXPECT_EQ(left().buffer[0], before);
    EXPECT_EQ(left().buffer[5], 9.0f);
}

TEST(StereoDelayClear, SilencesTheLinesAndKeepsTheCursors)
{
    DelayPtr delay = makeDelay();
    setBothLengths(delay.get(), 300);
    StereoSignal signal(1000);
    signal.left[0] = signal.right[0] = 1.0f;
    processInPlace(delay.get(), signal);
    const int32_t cursor = cursorSlot(delay->lines[0]);
    // The cursor wraps three times in 1000 samples and stops at slot 100, away from the start, so
    // a clear that also rewound it would be noticed.
    ASSERT_EQ(cursor, 1000 % 300);

    clear(delay.get());
    for (const DelayLine& line : delay->lines) {
        EXPECT_TRUE(std::all_of(line.buffer, line.end, [](float v) { return v == 0.0f; }));
        EXPECT_EQ(cursorSlot(line), cursor);
    }
    // 1000 samples pass over the 300 slots more than three times, so anything left in the line
    // would be heard.
    StereoSignal after(1000);
    processInPlace(delay.get(), after);
    for (float v : after.left)
        ASSERT_LT(std::fabs(v), 1e-8f) << "no echo after the clear";
}

// A rate change reallocates: the lines are silent, the feedback is 0.3 until the next tick and
// the length set earlier stays, limited to the new capacity.
TEST(StereoDelaySampleRate, ReallocatesSilentLinesAndKeepsTheLength)
{
    DelayPtr delay = makeDelay();
    setBothLengths(delay.get(), 1000);
    // Differs from the initial 0.3, so the check below can tell a reset feedback from a kept one.
    delay->lines[0].feedback = delay->lines[1].feedback = 0.9f;
    StereoSignal signal(500);
    signal.left[0] = 1.0f;
    processInPlace(delay.get(), signal);

    // Any result other than 0 means success. Only the rate is passed: the 5 s maximum comes from
    // the record, hence 48000 x 5 = 240000 slots.
    EXPECT_NE(setSampleRate(delay.get(), 48000.0f), 0);
    EXPECT_EQ(delay->sampleRate, 48000.0f);
    EXPECT_EQ(delay->capacity, 240000);
    for (const DelayLine& line : delay->lines) {
        EXPECT_EQ(line.length, 1000);
        EXPECT_EQ(line.feedback, 0.3f);
        // The old buffers are gone after the change, so cursor and end must be set again from the
        // new ones; a DelayLine pointer saved earlier would dangle.
        EXPECT_EQ(line.cursor, line.buffer);
        EXPECT_EQ(line.end, line.buffer + 1000);
        EXPECT_TRUE(std::all_of(line.buffer, line.buffer + 240000, [](float v) { return v == 0.0f; }));
    }

    // The longest line at 48 kHz does not fit the lines at 44.1 kHz.
    setBothLengths(delay.get(), 240000);
    EXPECT_NE(setSampleRate(delay.get(), 44100.0f), 0);
    for (const DelayLine& line : delay->lines) {
        EXPECT_EQ(line.length, 220500);
        EXPECT_EQ(line.end, line.buffer + 220500);
    }
}

TEST(StereoDelayAllocation, CreateReturnsNoneWhenTheRecordOrALineCannotBeHad)
{
    // One size is that of the record, the other that of a single line at 44.1 kHz, so creation is
    // made to fail at two different steps.
    for (size_t bytes : {sizeof(StereoDelay), sizeof(float) * 220500}) {
        const testing::AllocationFailure failure(bytes);
        EXPECT_EQ(createStereoDelay(44100.0f, 5000), nullptr) << bytes;
        // A lower bound, because both lines ask for the same number of bytes and either request
        // may be refused.
        EXPECT_GE(failure.refused(), 1) << bytes;
    }
}

// After a failed reallocation the delay has no lines: it leaves the signal as it is and every
// operation skips it, until a later change succeeds.
TEST(StereoDelayAllocation, AFailedRateChangeLeavesADelayThatPassesTheSignalThrough)
{
    DelayPtr delay = makeDelay();
    setBothLengths(delay.get(), 5512);
    {
        // Matches one line at the new rate, 48000 x 5 floats. The braces end the shortage before
        // the later attempt that has to succeed.
        const testing::AllocationFailure failure(sizeof(float) * 240000);
        EXPECT_EQ(setSampleRate(delay.get(), 48000.0f), 0);
    }
    // A capacity of 0 and null pointers go together; this is the state in which the operations
    // below must skip the delay.
    EXPECT_EQ(delay->capacity, 0);
    for (const DelayLine& line : delay->lines) {
        EXPECT_EQ(line.buffer, nullptr);
        EXPECT_EQ(line.cursor, nullptr);
        EXPECT_EQ(line.end, nullptr);
    }

    StereoSignal signal(1000);
    for (int32_t i = 0; i < 1000; ++i)
        signal.left[i] = signal.right[i] = std::sin(0.01f * static_cast<float>(i));
    const StereoSignal input = signal;
    processInPlace(delay.get(), signal);
    EXPECT_EQ(signal.left, input.left);
    EXPECT_EQ(signal.right, input.right);
    clear(delay.get());
    setBothLengths(delay.get(), 11025);
    // Without lines not even the usual minimum of 1 fits, so the answer is 0.
    EXPECT_EQ(limitDelayLength(delay.get(), 11025), 0);

    EXPECT_NE(setSampleRate(delay.get(), 48000.0f), 0);
    EXPECT_EQ(delay->capacity, 240000);
    setBothLengths(delay.get(), 24000);
    // One frame more than the length, so that the echo at sample 24000 is the last one rendered.
    StereoSignal impulse(24001);
    impulse.left[0] = 1.0f;
    processInPlace(delay.get(), impulse);
    EXPECT_NEAR(impulse.left[24000], 0.5f, 1e-6f) << "the lines work again";
}

TEST(EffectRecords, EveryDelayOperationAcceptsAnAbsentDelay)
{
    // The casts give the null pointer a type: destroy and setSampleRate also exist for the
    // equaliser, and processInPlace deduces its effect from the argument.
    destroy(static_cast<StereoDelay*>(nullptr));
    EXPECT_EQ(setSampleRate(static_cast<StereoDelay*>(nullptr), 44100.0f), 0);
    clear(static_cast<StereoDelay*>(nullptr));
    setLength(nullptr, 0, 100);
    EXPECT_EQ(limitDelayLength(nullptr, 100), 0);
    StereoSignal signal(10);
    signal.left[3] = 1.0f;
    processInPlace(static_cast<StereoDelay*>(nullptr), signal);
    EXPECT_EQ(signal.left[3], 1.0f);
}

}  // namespace
}  // namespace gorak
