// When events reach the engine, measured on the audio of the built Gorak.so. Program 63 ("Init")
// is one oscillator through one filter with both effects off, so from silence the first sample
// that is not 0 comes one sample after the tick that applied the note (the filter input lags the
// envelope by one sample). At 44100 Hz the ticks used below lie at ... 29987, 30208 (after a
// 221-sample slice), 30428, 30649, 30869, 31090, 31310, 31531 ... and at 1159168.

#include "tests/binary/GorakBinaryFixture.h"
#include "tools/host/PluginInstance.h"

#include <algorithm>

namespace gorak::host {
namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr int32_t kInitProgram = 63;

class BlockEndTickTest : public GorakBinaryTest {
protected:
    /// The first frame heard when the events are played through program 63 with the plan.
    int64_t firstSound(int64_t frames, const BlockPlan& plan, const std::vector<TimedMidi>& events)
    {
        vst::AEffect* effect = switchOn(44100.0f);
        dispatch(effect, vst::effSetProgram, 0, kInitProgram);
        return render(effect, frames, plan, events).firstSound();
    }
};

TEST_F(BlockEndTickTest, ANoteAtTheLastSampleOfABlockThatEndsOnATickIsAppliedAtThatTick)
{
    struct Case {
        const char* what;
        BlockPlan plan;
        std::vector<TimedMidi> events;
        int64_t frames;
        int64_t heard;  // one sample after the tick that applies the note
    };
    const Case cases[] = {
        // Offset 511 of the block that ends on the tick at 30208.
        {"blocks of 512", {{0, 512}}, {{30207, kNoteOn, 57, 100}}, 31000, 30209},
        // Offset 4095 of the block that ends on the tick at 1159168.
        {"blocks of 4096", {{0, 4096}}, {{1159167, kNoteOn, 57, 100}}, 1163264, 1159169},
        // 59 blocks of 512 end on the tick at 30208; from there every 441-frame block ends on a
        // tick after a 221-sample slice. The note at 0.705 s is the last frame of the block that
        // ends on the tick at 31090.
        {"512 then 441", {{59, 512}, {0, 441}}, {{31089, kNoteOn, 57, 100}}, 44100, 31091},
        // The block that follows begins with a full slice: its first tick is at 31310.
        {"512 then 441, a note opening a block", {{59, 512}, {0, 441}}, {{31090, kNoteOn, 57, 100}}, 44100, 31311},
        // A block plan that keeps changing: 100 frames, then blocks that end on the ticks at
        // 29987 and 30208, then blocks of 512. The note sits at the last frame before 30208.
        {"changing sizes", {{1, 100}, {1, 29887}, {1, 221}, {0, 512}}, {{30207, kNoteOn, 57, 100}}, 31000, 30209},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstSound(c.frames, c.plan, c.events), c.heard) << c.what;
}

TEST_F(BlockEndTickTest, TheEdgeCasesOfTheTickRuleHold)
{
    struct Case {
        const char* what;
        BlockPlan plan;
        std::vector<TimedMidi> events;
        int64_t heard;
    };
    const Case cases[] = {
        // The first block has a tick at sample 0 that takes every offset below 220.
        {"first block", {{0, 512}}, {{219, kNoteOn, 57, 100}}, 1},
        {"first block, offset 220", {{0, 512}}, {{220, kNoteOn, 57, 100}}, 221},
        // Offset 0 of a block whose first tick lies 100 samples in (the tick at 220).
        {"offset 0 before the block's first tick", {{1, 120}, {0, 512}}, {{120, kNoteOn, 57, 100}}, 221},
        // A note on and its note off in one tick period are applied together, in that order:
        // the note is over before a sample of it is rendered. The other way round it sounds.
        {"on then off in one period", {{0, 512}}, {{300, kNoteOn, 57, 100}, {310, kNoteOff, 57, 0}}, -1},
        {"off then on in one period", {{0, 512}}, {{300, kNoteOff, 57, 0}, {310, kNoteOn, 57, 100}}, 221},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstSound(44100, c.plan, c.events), c.heard) << c.what;

    // Offsets outside the block, delivered by hand: the one beyond the end and the one below 0 are
    // both applied at the block-end tick at 30208, and the note after them too.
    vst::AEffect* effect = switchOn(44100.0f);
    dispatch(effect, vst::effSetProgram, 0, kInitProgram);
    const StereoRender silent = render(effect, 29696, {{0, 512}});
    ASSERT_EQ(silent.firstSound(), -1);
    vst::VstMidiEvent midi[3]{};
    const int32_t offsets[3] = {9000, -40, 500};
    const uint8_t bytes[3][3] = {{kController, 1, 10}, {kController, 1, 20}, {kNoteOn, 57, 100}};
    intptr_t words[2 + 3] = {3, 0};
    for (int i = 0; i < 3; ++i) {
        midi[i].type = vst::kVstMidiType;
        midi[i].byteSize = sizeof midi[i];
        midi[i].deltaFrames = offsets[i];
        for (int b = 0; b < 3; ++b)
            midi[i].midiData[b] = static_cast<char>(bytes[i][b]);
        words[2 + i] = reinterpret_cast<intptr_t>(&midi[i]);
    }
    dispatch(effect, vst::effProcessEvents, 0, 0, words);
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs, 512);
    EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), 512) << "nothing sounds before the tick at 30208";
    effect->processReplacing(effect, nullptr, outputs, 512);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_NE(left[1], 0.0f) << "heard from 30209";
}

TEST_F(BlockEndTickTest, APhraseRendersBitIdenticallyAtEveryBlockSize)
{
    // Everything the phrase sends is applied at the tick at sample 0, whatever the block size:
    // program 15, a note and a legato note that glides to it over the program's glide time, a
    // pitch bend that moves a step per tick, a channel volume; then the sections, the glide, the
    // bend, the delay and the reverb run on for three seconds.
    time.tempo = 100.0;
    const std::vector<TimedMidi> phrase = {
        {0, kProgramChange, 15},      {0, kNoteOn, 33, 127}, {0, kNoteOn, 45, 90},
        {0, kPitchBend, 0x00, 0x70}, {0, kController, 7, 110},
    };
    const int64_t frames = 3 * 44100;
    std::vector<StereoRender> renders;
    for (int32_t blockSize : {1, 37, 64, 441, 512, 4096}) {
        vst::AEffect* effect = switchOn(44100.0f, blockSize);
        dispatch(effect, vst::effSetProgram, 0, 15);
        effect->setParameter(effect, 60, 0.3f);  // PORT_SPD of program 15: 0.3 s at 100 BPM
        dispatch(effect, vst::effSetProgram, 0, 0);
        renders.push_back(render(effect, frames, {{0, blockSize}}, phrase));
    }
    ASSERT_GT(renders[0].largestMagnitude(), 0.05f);
    ASSERT_LT(renders[0].largestMagnitude(), 4.0f);
    for (size_t k = 1; k < renders.size(); ++k)
        EXPECT_TRUE(renders[k] == renders[0]) << "block size run " << k;
}

}  // namespace
}  // namespace gorak::host
