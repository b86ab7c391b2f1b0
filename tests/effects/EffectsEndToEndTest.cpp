// The effects as the engine plays them: notes rendered through the SoundEngine, with the effect
// settings coming from the parameters at every control tick.

#include "engine/effects/Reverb.h"
#include "engine/effects/StereoDelay.h"

#include "tests/engine/EngineFixture.h"
#include "tests/support/AllocationControl.h"

#include <algorithm>
#include <cmath>

namespace gorak::testing {
namespace {

constexpr int32_t kOneSecond = 44100;
constexpr int32_t kNoteLength = 2000;  // the release is over some 16000 samples later

class EffectsEndToEnd : public EngineFixture {
protected:
    /// The plain patch with both effects off, then the given parameter values.
    void patch(std::initializer_list<std::pair<int32_t, float>> values)
    {
        usePlainPatch();
        for (const auto& [index, value] : values)
            setParameter(index, value);
    }

    /// One short note from the current position on, then silence up to `frames` samples.
    StereoBuffer playShortNote(int64_t frames)
    {
        return renderWithEvents(frames, 512,
                                {{position, noteOnEvent(0, 57)}, {position + kNoteLength, noteOffEvent(0, 57)}});
    }

    static float peakOf(const StereoBuffer& out, size_t from, size_t to)
    {
        float result = 0.0f;
        for (size_t i = from; i < std::min(to, out.size()); ++i)
            result = std::max({result, std::fabs(out.left[i]), std::fabs(out.right[i])});
        return result;
    }

    /// First sample at or after `from` whose level exceeds `threshold`.
    static size_t firstAbove(const StereoBuffer& out, size_t from, float threshold)
    {
        for (size_t i = from; i < out.size(); ++i) {
            if (std::fabs(out.left[i]) > threshold || std::fabs(out.right[i]) > threshold)
                return i;
        }
        return out.size();
    }
};

// FX1_TIME 0 at 120 BPM is two beats: the echo comes exactly 44100 samples after the dry sound.
// With FX1_LEV 1 (dry 0.5, wet 0.5) and FX1_FBCK 0 the output is half the dry render plus half
// of it one second later, and nothing after that.
TEST_F(EffectsEndToEnd, TheEchoOfTwoBeatsAt120BpmComesOneSecondAfterTheDrySound)
{
    patch({});
    const StereoBuffer dry = playShortNote(3 * kOneSecond);

    start(44100.0f, 512);
    patch({{FX1_LEV, 1.0f}, {FX1_TIME, 0.0f}, {FX1_FBCK, 0.0f}});
    const StereoBuffer echoed = playShortNote(3 * kOneSecond);
    ASSERT_EQ(effects().delay()->lines[0].length, kOneSecond);

    const float peak = dry.peak();
    ASSERT_GT(peak, 0.05f);
    const size_t onset = firstAbove(dry, 0, 1e-3f * peak);
    EXPECT_EQ(firstAbove(echoed, kOneSecond / 2, 0.5e-3f * peak), onset + kOneSecond);
    // The mix differs from the sum of the two renders only by rounding in the equaliser; a shift
    // of one sample would differ by a hundred times more.
    float deviation = 0.0f;
    for (size_t i = 0; i < echoed.size(); ++i) {
        const float earlierLeft = i >= kOneSecond ? dry.left[i - kOneSecond] : 0.0f;
        const float earlierRight = i >= kOneSecond ? dry.right[i - kOneSecond] : 0.0f;
        deviation = std::max({deviation, std::fabs(echoed.left[i] - (0.5f * dry.left[i] + 0.5f * earlierLeft)),
                              std::fabs(echoed.right[i] - (0.5f * dry.right[i] + 0.5f * earlierRight))});
    }
    EXPECT_LT(deviation, 1e-4f * peak);
    RecordProperty("relativeDeviation", std::to_string(deviation / peak));
}

TEST_F(EffectsEndToEnd, TheSevenTimeDivisionsAt120BpmSetTheLineLengths)
{
    const int32_t expected[] = {44100, 22050, 11025, 5512, 2756, 1378, 689};
    for (int32_t k = 0; k < 7; ++k) {
        setParameter(FX1_TIME, (static_cast<float>(k) + 0.5f) / 6.99f);
        render(512);
        EXPECT_EQ(effects().delay()->lines[0].length, expected[k]) << "division " << k;
        EXPECT_EQ(effects().delay()->lines[1].length, expected[k]) << "division " << k;
    }
}

// At 20 BPM two beats last six seconds, more than the lines hold: the longest echo is 5 s.
TEST_F(EffectsEndToEnd, SlowTempoLengthsAreHeldToTheLines)
{
    patch({{FX1_LEV, 1.0f}, {FX1_TIME, 0.0f}, {FX1_FBCK, 1.0f}});
    for (double tempo : {20.0, 1.0, -5.0, 0.0}) {
        hostTempo = tempo;
        const StereoBuffer out = playShortNote(4096);
        EXPECT_LE(effects().delay()->lines[0].length, effects().delay()->capacity) << tempo;
        EXPECT_GE(effects().delay()->lines[0].length, 1) << tempo;
        EXPECT_TRUE(std::isfinite(out.peak()));
    }
    hostTempo = 20.0;
    render(512);
    EXPECT_EQ(effects().delay()->lines[0].length, 220500);
    EXPECT_EQ(effects().delay()->lines[1].length, 220500);
}

// FX1_LEV set to 0 while long echoes sound: from the next tick on the delay is not run, its lines
// are cleared, and raising the level again starts from silence.
TEST_F(EffectsEndToEnd, TurningTheDelayDownErasesItsEchoes)
{
    patch({{FX1_LEV, 1.0f}, {FX1_TIME, 0.0f}, {FX1_FBCK, 1.0f}});
    const StereoBuffer sounding = playShortNote(3 * kOneSecond);
    const float echoPeak = peakOf(sounding, 2 * kOneSecond, 2 * kOneSecond + 20000);
    ASSERT_GT(echoPeak, 0.01f) << "repeats at feedback 0.95";

    start(44100.0f, 512);
    patch({{FX1_LEV, 1.0f}, {FX1_TIME, 0.0f}, {FX1_FBCK, 1.0f}});
    const StereoBuffer first = playShortNote(kOneSecond + 3000);
    ASSERT_GT(peakOf(first, kOneSecond, kOneSecond + 3000), 0.01f) << "the first echo sounds";

    setParameter(FX1_LEV, 0.0f);
    const StereoBuffer afterwards = render(3000);
    const DelayLine& line = effects().delay()->lines[0];
    EXPECT_TRUE(std::all_of(line.buffer, line.end, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(effects().lastDelayLevel(), 0.0f);
    EXPECT_LT(peakOf(afterwards, 2000, 3000), 1e-4f * echoPeak) << "the echo has stopped";

    setParameter(FX1_LEV, 1.0f);
    const StereoBuffer raised = render(2 * kOneSecond);
    EXPECT_LT(raised.peak(), 1e-4f * echoPeak) << "no old echo comes back";
}

// FX2_LEV set to 0 while a long tail sounds: the tail stops and the memories are cleared.
TEST_F(EffectsEndToEnd, TurningTheReverbDownErasesItsTail)
{
    patch({{FX2_LEV, 1.0f}, {FX2_SIZE, 1.0f}, {FX2_DAMP, 0.0f}});
    const StereoBuffer sounding = playShortNote(kOneSecond);
    const float tail = peakOf(sounding, kOneSecond - 2000, kOneSecond);
    ASSERT_GT(tail, 1e-3f) << "the voice is over, the tail goes on";

    setParameter(FX2_LEV, 0.0f);
    const StereoBuffer afterwards = render(3000);
    EXPECT_LT(peakOf(afterwards, 2000, 3000), 1e-3f * tail);
    for (const CombFilter& comb : effects().reverb()->combs)
        ASSERT_TRUE(std::all_of(comb.buffer, comb.buffer + comb.size, [](float v) { return v == 0.0f; }));

    setParameter(FX2_LEV, 1.0f);
    EXPECT_LT(render(kOneSecond).peak(), 1e-3f * tail) << "starts from silence";
}

// The meters see the finished signal: the echo moves them while the voice is silent.
TEST_F(EffectsEndToEnd, TheMetersFollowTheEcho)
{
    patch({{FX1_LEV, 1.0f}, {FX1_TIME, 0.0f}, {FX1_FBCK, 0.0f}});
    playShortNote(kOneSecond - 2000);
    listener.meterReports.clear();
    render(6000);
    float highest = 0.0f;
    for (const MeterReport& report : listener.meterReports) {
        if (report.index == 0)
            highest = std::max(highest, report.value);
    }
    EXPECT_GT(highest, 1e-3f);
}

// A rate change reallocates the lines, silent and with feedback 0.3 until the next tick; the next
// ticks set the lengths and the feedback for the new rate.
TEST_F(EffectsEndToEnd, ARateChangeSilencesTheEffectsUntilTheNextTick)
{
    patch({{FX1_LEV, 1.0f}, {FX1_TIME, 0.0f}, {FX1_FBCK, 1.0f}, {FX2_LEV, 1.0f}});
    playShortNote(20000);
    engine->setSampleRate(48000.0f);
    EXPECT_EQ(effects().delay()->lines[0].feedback, 0.3f);
    EXPECT_EQ(effects().delay()->lines[0].length, 44100) << "kept until the next tick";
    EXPECT_EQ(effects().reverb()->combs[0].size, 1214);
    const StereoBuffer silent = render(4000);
    EXPECT_LT(peakOf(silent, 3000, 4000), 1e-6f) << "the lines and the memories start silent";
    EXPECT_EQ(effects().delay()->lines[0].length, 48000);
    EXPECT_EQ(effects().delay()->lines[1].feedback, 0.95f);
}

// An effect that cannot be created leaves the engine playing with the others.
TEST_F(EffectsEndToEnd, AnEngineWithoutAnEffectStillPlays)
{
    for (size_t bytes : {sizeof(StereoDelay), sizeof(Reverb)}) {
        {
            const AllocationFailure failure(bytes);
            engine = std::make_unique<SoundEngine>(ParameterView(parameterValues), listener);
        }
        ASSERT_TRUE(effects().delay() == nullptr || effects().reverb() == nullptr);
        engine->setSampleRate(44100.0f);
        engine->setBlockSize(512);
        engine->resume();
        position = 0;
        patch({{FX1_LEV, 1.0f}, {FX2_LEV, 1.0f}});
        const StereoBuffer out = playShortNote(kOneSecond);
        EXPECT_GT(out.peak(), 0.05f) << bytes;
        EXPECT_TRUE(std::isfinite(out.peak())) << bytes;
    }
}

}  // namespace
}  // namespace gorak::testing
