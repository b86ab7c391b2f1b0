// The gate's case table: what it must cover, and that every case is one a host could play (a
// case outside the host contract would fingerprint behaviour nobody relies on).

#include "GateCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace gorak::sameness {
namespace {

// The first sample rate step at frame 0 decides. Without one the result is 0, which matches none
// of the rates the coverage test looks for.
float setupSampleRate(const GateCase& gateCase)
{
    for (const HostStep& step : gateCase.steps)
        if (step.frame == 0 && step.request == HostRequest::SampleRate)
            return step.value;
    return 0.0f;
}

// A program chosen after frame 0 adds nothing to the coverage, and the -1 for a case without a
// setup program lies outside the 0 to 63 looked for.
int32_t setupProgram(const GateCase& gateCase)
{
    for (const HostStep& step : gateCase.steps)
        if (step.frame == 0 && step.request == HostRequest::Program)
            return step.index;
    return -1;
}

TEST(GateCasesTest, NamesAreUniqueAndSafeAsFileNames)
{
    std::set<std::string> names;
    for (const GateCase& gateCase : gateCases()) {
        EXPECT_TRUE(names.insert(gateCase.name).second) << gateCase.name;
        EXPECT_FALSE(gateCase.name.empty());
        // The name becomes part of a dump path, where a slash would lead into another directory,
        // and --only splits its list at commas. Leaving out capitals keeps names apart on file
        // systems that ignore case.
        EXPECT_TRUE(std::all_of(gateCase.name.begin(), gateCase.name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        })) << gateCase.name;
    }
}

TEST(GateCasesTest, CoversEveryProgramRateBlockSizeAndBothAudioCalls)
{
    std::set<int32_t> programs;
    std::set<std::tuple<float, int32_t, bool>> plain;
    bool varyingPlan = false;
    for (const GateCase& gateCase : gateCases()) {
        programs.insert(setupProgram(gateCase));
        // One plan with one size keeps the block length constant for the whole render, apart from
        // a possibly shorter last block.
        if (gateCase.blocks.size() == 1 && gateCase.blocks[0].sizes.size() == 1)
            plain.insert({setupSampleRate(gateCase), gateCase.blocks[0].sizes[0], gateCase.accumulate});
        for (const BlockPlan& plan : gateCase.blocks) {
            std::set<int32_t> sizes(plan.sizes.begin(), plan.sizes.end());
            // The set drops repeats, so sizes 64, 64, 128 count as two; a single plan must hold at
            // least five different ones.
            varyingPlan = varyingPlan || sizes.size() > 4;
        }
    }
    for (int32_t program = 0; program < 64; ++program)
        EXPECT_TRUE(programs.count(program)) << "program " << program;
    // Three rates, five sizes and two kinds of call make 30 combinations, looked up by exact float
    // equality.
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
        for (const int32_t block : {1, 37, 64, 512, 4096})
            for (const bool accumulate : {false, true})
                EXPECT_TRUE(plain.count({rate, block, accumulate})) << rate << " Hz, blocks of " << block
                                                                    << (accumulate ? ", accumulating" : "");
    EXPECT_TRUE(varyingPlan);
}

TEST(GateCasesTest, EveryCaseKeepsTheHostContract)
{
    for (const GateCase& gateCase : gateCases()) {
        SCOPED_TRACE(gateCase.name);
        // front() on an empty vector is undefined, so this check has to end the test.
        ASSERT_FALSE(gateCase.steps.empty());
        EXPECT_EQ(gateCase.steps.front().request, HostRequest::SampleRate);
        EXPECT_GT(gateCase.frames, 0);

        // Blocks never exceed the size announced before the plug-in was switched on.
        int32_t announced = 0;
        bool running = false;
        for (const HostStep& step : gateCase.steps) {
            EXPECT_GE(step.frame, 0);
            if (step.request == HostRequest::BlockSize) {
                EXPECT_FALSE(running) << "block size changed while switched on";
                announced = step.index;
            }
            if (step.request == HostRequest::SampleRate) {
                EXPECT_FALSE(running) << "sample rate changed while switched on";
            }
            // Updated after the checks, so they see the state the step finds. Resume sets it,
            // Suspend clears it and other requests leave it alone.
            running = step.request == HostRequest::Resume || (running && step.request != HostRequest::Suspend);
        }
        if (announced > 0) {
            for (const BlockPlan& plan : gateCase.blocks)
                for (const int32_t size : plan.sizes)
                    EXPECT_LE(size, announced);
        }

        // Every event falls inside the render, in order, and is a whole MIDI message.
        for (size_t i = 0; i < gateCase.midi.size(); ++i) {
            const MidiMessage& message = gateCase.midi[i];
            EXPECT_GE(message.frame, 0);
            EXPECT_LT(message.frame, gateCase.frames) << "event " << i << " is never delivered";
            if (i > 0) {
                // Equal frames are fine. renderCase walks the messages with one forward index, so
                // a message listed behind a later one could be delivered late, with a negative
                // offset in its block.
                EXPECT_LE(gateCase.midi[i - 1].frame, message.frame);
            }
            // MIDI data bytes have seven bits; a set top bit marks a status byte.
            EXPECT_LT(message.bytes[1], 0x80);
            EXPECT_LT(message.bytes[2], 0x80);
        }
        for (size_t i = 1; i < gateCase.steps.size(); ++i)
            EXPECT_LE(gateCase.steps[i - 1].frame, gateCase.steps[i].frame);
    }
}

}  // namespace
}  // namespace gorak::sameness
