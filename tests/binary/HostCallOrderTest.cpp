// The real Gorak.so, loaded through its exported entry, driven in the orders hosts have been seen
// to use. None may crash, and the plug-in must go on rendering finite audio afterwards.

#include "tools/host/HostCallback.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/PluginLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace gorak::host {
namespace {

constexpr int32_t kBlock = 256;

// Creates the plug-in object but sends it nothing, not even effOpen, so that each test decides the
// whole order of calls itself. The host context and time record are in place before the object is
// created, because the entry may already call back into the host.
class HostCallOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openPluginLibrary(GORAK_PLUGIN_PATH, library, error)) << error;
        setActiveHost(&host);
        time.tempo = 120.0;
        time.sampleRate = 44100.0;
        time.flags = vst::kVstTempoValid | vst::kVstPpqPosValid;
        host.timeInfo = &time;
        effect = instantiatePlugin(library, error);
        ASSERT_NE(effect, nullptr) << error;
    }

    void TearDown() override
    {
        // SetUp may have failed before an object existed, and TearDown runs even then. The tests
        // leave the plug-in switched on, so it is also closed here without effMainsChanged(0)
        // first.
        if (effect != nullptr)
            dispatch(effect, vst::effClose);
        setActiveHost(nullptr);
        closePluginLibrary(library);
    }

    void sendNote(uint8_t status, uint8_t note, uint8_t velocity, int32_t deltaFrames = 0)
    {
        // The event and its list live on this stack frame, so the plug-in can use them only during
        // the dispatch call and has to copy what it keeps.
        vst::VstMidiEvent midi{};
        midi.type = vst::kVstMidiType;
        midi.byteSize = sizeof midi;
        midi.deltaFrames = deltaFrames;
        midi.midiData[0] = static_cast<char>(status);
        midi.midiData[1] = static_cast<char>(note);
        midi.midiData[2] = static_cast<char>(velocity);
        vst::VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<vst::VstEvent*>(&midi);
        dispatch(effect, vst::effProcessEvents, 0, 0, &events);
    }

    /// Renders blocks of frames with processReplacing; true when every sample is finite.
    bool renderFinite(int32_t frames, int blocks)
    {
        // At least one sample is allocated, so a call with 0 frames still passes usable pointers.
        // The result is then true without a sample being read, and the test only shows that the
        // calls return.
        std::vector<float> left(static_cast<size_t>(std::max(frames, 1)), 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        float* outputs[] = {left.data(), right.data()};
        bool finite = true;
        for (int i = 0; i < blocks; ++i) {
            effect->processReplacing(effect, nullptr, outputs, frames);
            for (int32_t s = 0; s < frames; ++s)
                finite = finite && std::isfinite(left[static_cast<size_t>(s)]) && std::isfinite(right[static_cast<size_t>(s)]);
        }
        return finite;
    }

    /// A note played the ordinary way after whatever the test did.
    void expectPlaysFinite()
    {
        // Each part runs 40 blocks of 256, or 10240 frames, once with the note held and once after
        // its release. Only finite samples are required, so silence would pass too.
        sendNote(0x90, 45, 100);
        EXPECT_TRUE(renderFinite(kBlock, 40));
        sendNote(0x80, 45, 0, 10);
        EXPECT_TRUE(renderFinite(kBlock, 40));
    }

    PluginLibrary library;
    HostContext host;
    vst::VstTimeInfo time{};
    vst::AEffect* effect = nullptr;
    std::string error;
};

TEST_F(HostCallOrderTest, SampleRateAndBlockSizeBeforeOpen)
{
    dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effect, vst::effSetBlockSize, 0, kBlock);
    dispatch(effect, vst::effOpen);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    expectPlaysFinite();
}

TEST_F(HostCallOrderTest, ProcessingBeforeSwitchingOn)
{
    dispatch(effect, vst::effOpen);
    sendNote(0x90, 57, 127);
    // No block size is sent anywhere in this test, so rendering has to work without one.
    EXPECT_TRUE(renderFinite(kBlock, 20));
    // Accumulating processing before any block size was given: the scratch does not exist yet.
    std::vector<float> left(kBlock, 0.25f), right(kBlock, 0.25f);
    float* outputs[] = {left.data(), right.data()};
    effect->process(effect, nullptr, outputs, kBlock);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(i)]) && std::isfinite(right[static_cast<size_t>(i)]));
    dispatch(effect, vst::effMainsChanged, 0, 1);
    expectPlaysFinite();
}

TEST_F(HostCallOrderTest, BlocksOfZeroFrames)
{
    dispatch(effect, vst::effOpen);
    dispatch(effect, vst::effSetBlockSize, 0, kBlock);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    sendNote(0x90, 45, 100);
    EXPECT_TRUE(renderFinite(0, 10));
    float* outputs[] = {nullptr, nullptr};
    // Null channel pointers are allowed here because no frame may be written; both processing
    // entries must leave them alone.
    effect->processReplacing(effect, nullptr, outputs, 0);
    effect->process(effect, nullptr, outputs, 0);
    expectPlaysFinite();
}

TEST_F(HostCallOrderTest, SampleRateAndBlockSizeChangeWhileSwitchedOn)
{
    dispatch(effect, vst::effOpen);
    dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effect, vst::effSetBlockSize, 0, kBlock);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    sendNote(0x90, 45, 100);
    EXPECT_TRUE(renderFinite(kBlock, 10));
    // The note sent above is not released, so the rate and block size change under a sounding
    // voice.
    dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_TRUE(renderFinite(kBlock, 10));
    dispatch(effect, vst::effSetBlockSize, 0, 64);
    EXPECT_TRUE(renderFinite(64, 10));
    // This opcode carries the block size in the value and the rate in the float argument. The
    // blocks that follow are 64 frames, shorter than the 128 announced, and expectPlaysFinite then
    // sends 256, which is longer.
    dispatch(effect, vst::effSetBlockSizeAndSampleRate, 0, 128, nullptr, 22050.0f);
    EXPECT_TRUE(renderFinite(64, 10));
    expectPlaysFinite();
}

TEST_F(HostCallOrderTest, ProgramNumbersOutOfRangeChangeNothing)
{
    dispatch(effect, vst::effOpen);
    // Starting from a program other than 0 reveals a bad number that falls back to the first
    // program as well as one that is accepted.
    dispatch(effect, vst::effSetProgram, 0, 15);
    const float cutoffBefore = effect->getParameter(effect, 12);
    for (const intptr_t program : {intptr_t{-1}, intptr_t{64}, intptr_t{std::numeric_limits<int32_t>::min()},
                                   intptr_t{std::numeric_limits<int32_t>::max()}}) {
        dispatch(effect, vst::effSetProgram, 0, program);
        EXPECT_EQ(dispatch(effect, vst::effGetProgram), 15) << "after effSetProgram " << program;
    }
    // An exact comparison is right, since nothing may have written the parameter. It catches a
    // program whose values were loaded although its number was refused.
    EXPECT_EQ(effect->getParameter(effect, 12), cutoffBefore);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    expectPlaysFinite();
}

TEST_F(HostCallOrderTest, HostWithoutTimeInformation)
{
    // The record is taken away after the object was created but before it is opened, so the
    // plug-in cannot rely on having seen one earlier.
    host.timeInfo = nullptr;
    dispatch(effect, vst::effOpen);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    expectPlaysFinite();
}

}  // namespace
}  // namespace gorak::host
