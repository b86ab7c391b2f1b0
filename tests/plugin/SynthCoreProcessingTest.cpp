// SynthCore's audio operations: what it hands to its engine.

#include "plugin/SynthCore.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gorak {
namespace {

struct Output {
    std::vector<float> left;
    std::vector<float> right;
};

/// A legato phrase with a long glide and a delay of two beats, both timed by the tempo.
Output renderPhrase(std::optional<double> tempo, int32_t blocks = 200)
{
    SynthCore core;
    core.setSampleRate(44100.0f);
    core.setBlockSize(512);
    core.setProgram(63);
    core.setParameter(PORT_SPD, 0.0f);
    core.setParameter(FX1_LEV, 1.0f);
    core.setParameter(FX1_TIME, 0.0f);
    core.resume();
    Output out{std::vector<float>(512 * static_cast<size_t>(blocks)), std::vector<float>(512 * static_cast<size_t>(blocks))};
    for (int32_t block = 0; block < blocks; ++block) {
        if (block == 0 || block == 20) {
            const MidiEvent note{0, {0x90, static_cast<uint8_t>(block == 0 ? 48 : 60), 100}};
            core.processEvents(&note, 1);
        }
        float* outputs[2] = {out.left.data() + 512 * block, out.right.data() + 512 * block};
        core.processReplacing(outputs, 512, tempo);
    }
    return out;
}

// The engine plays at the host's tempo, or at 120 beats per minute when the host gives none.
TEST(SynthCoreProcessing, TheHostsTempoOr120WithoutOne)
{
    const Output withoutTempo = renderPhrase(std::nullopt);
    EXPECT_TRUE(renderPhrase(120.0).left == withoutTempo.left);
    EXPECT_FALSE(renderPhrase(90.0).left == withoutTempo.left) << "the glide and the echo follow the tempo";
}

TEST(SynthCoreProcessing, ResumeSilencesASoundingNote)
{
    SynthCore core;
    core.setBlockSize(512);
    core.setProgram(63);  // "Init": no delay, no reverb, whose loops would leave a faint residue
    core.resume();
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    const MidiEvent note{0, {0x90, 57, 100}};
    core.processEvents(&note, 1);
    for (int32_t block = 0; block < 8; ++block)
        core.processReplacing(outputs, 512, std::nullopt);
    ASSERT_GT(*std::max_element(left.begin(), left.end()), 0.01f);

    core.resume();
    // Only the equaliser, whose state resume keeps, rings out for a moment.
    for (int32_t block = 0; block < 16; ++block)
        core.processReplacing(outputs, 512, std::nullopt);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return std::fabs(v) < 1e-6f; }));
    EXPECT_EQ(core.getProgram(), 63) << "the program stays";
}

// A MIDI program change reaches setProgram at its tick: the program and all its values are
// current before the block ends.
TEST(SynthCoreProcessing, AMidiProgramChangeLoadsTheProgram)
{
    class ProgramRecordingCore : public SynthCore {
    public:
        using SynthCore::SynthCore;
        void setProgram(int32_t program) override
        {
            programs.push_back(program);
            SynthCore::setProgram(program);
        }
        std::vector<int32_t> programs;
    };
    ProgramRecordingCore core;
    core.resume();
    core.programs.clear();
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    const MidiEvent change{100, {0xC3, 15, 0}};
    core.processEvents(&change, 1);
    core.processReplacing(outputs, 512, std::nullopt);
    EXPECT_EQ(core.programs, std::vector<int32_t>{15});
    EXPECT_EQ(core.getProgram(), 15);
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(core.getParameter(i), FactoryBank[15].values[i]) << i;
}

TEST(SynthCoreProcessing, TheAudioPathDoesNotAllocate)
{
    SynthCore core;
    core.setBlockSize(512);
    core.resume();
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    const MidiEvent events[] = {{0, {0x90, 45, 100}}, {100, {0xE0, 0, 100}}, {200, {0xB0, 7, 80}},
                                {300, {0x90, 52, 90}}, {400, {0xC0, 15, 0}}, {500, {0x80, 45, 0}}};
    for (int32_t warmUp = 0; warmUp < 4; ++warmUp)
        core.processReplacing(outputs, 512, std::nullopt);
    testing::AllocationCounter counter;
    for (int32_t block = 0; block < 100; ++block) {
        core.processEvents(events, 6);
        if (block % 2 == 0)
            core.processReplacing(outputs, 512, std::nullopt);
        else
            core.process(outputs, 512, std::nullopt);
    }
    EXPECT_EQ(counter.count(), 0);
}

}  // namespace
}  // namespace gorak
