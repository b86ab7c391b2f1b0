/*
 * Drives the adapter the way a host does: through the function pointers and numbered opcodes of
 * the effect record, never by calling the adapter's own methods after creation. A host callback
 * logs what the plug-in asks for, and a counting subclass of the plug-in shows which requests got
 * through. The callback and the factory are plain functions, so they share state with the tests
 * through globals, which the fixture refreshes for each test before it creates an effect.
 */
#include "editor/ControlLayout.h"
#include "vst/SynthPlugin.h"
#include "vst/VstAbi.h"
#include "vst/VstAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace gorak {
namespace {

struct HostRequest {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

std::vector<HostRequest> hostRequests;
// The callback gives out this object's address, so it has to outlive every effect.
vst::VstTimeInfo hostTime{};

intptr_t VST_CALLBACK recordingHost(vst::AEffect*, int32_t opcode, int32_t index, intptr_t value,
                                    void*, float opt)
{
    // Logged before the answer is chosen, so requests that are answered with 0 appear too.
    hostRequests.push_back({opcode, index, value, opt});
    if (opcode == vst::audioMasterVersion)
        return 2400;
    if (opcode == vst::audioMasterGetTime)
        return reinterpret_cast<intptr_t>(&hostTime);
    return 0;
}

/// The plug-in object, counting the rate and block-size requests that reach it.
class CountingCore : public SynthPlugin {
public:
    using SynthPlugin::SynthPlugin;
    // Counts first and forwards afterwards, so a value that the base class refuses would still be
    // counted.
    void setSampleRate(float rate) override
    {
        ++sampleRateRequests;
        SynthPlugin::setSampleRate(rate);
    }
    void setBlockSize(int32_t frames) override
    {
        ++blockSizeRequests;
        SynthPlugin::setBlockSize(frames);
    }
    int32_t sampleRateRequests = 0;
    int32_t blockSizeRequests = 0;
};

// The core made last. It is borrowed: the factory passes ownership on with its return value.
CountingCore* createdCore = nullptr;

std::unique_ptr<SynthPlugin> makeCore(HostCallbacks* host)
{
    auto core = std::make_unique<CountingCore>(host);
    // Taken before the return, which moves the core out of this pointer.
    createdCore = core.get();
    return core;
}

std::unique_ptr<SynthPlugin> makeNothing(HostCallbacks*)
{
    return nullptr;
}

// Makes a new effect for each test and closes it through the dispatcher, as a host would. Tests
// use core to look behind the C interface; it must not be used once effClose has been sent.
class VstAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before creation, so requests made while the effect is being created stay in the
        // log.
        hostRequests.clear();
        effect = VstAdapter::create(&recordingHost, &makeCore);
        ASSERT_NE(effect, nullptr);
        core = createdCore;
    }
    void TearDown() override
    {
        // googletest runs TearDown even when an assertion in SetUp has failed, so there may be no
        // effect to close.
        if (effect != nullptr)
            dispatch(vst::effClose);
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string text(int32_t opcode, int32_t index = 0, intptr_t value = 0)
    {
        char buffer[256];
        // With no zero byte in the buffer beforehand, an opcode that writes nothing yields all 256
        // characters, which differs from an empty string. strnlen keeps the read inside the buffer
        // in that case.
        memset(buffer, 'x', sizeof buffer);
        dispatch(opcode, index, value, buffer);
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }

    vst::AEffect* effect = nullptr;
    CountingCore* core = nullptr;
};

TEST_F(VstAdapterTest, RecordShowsTheInstrument)
{
    EXPECT_EQ(effect->magic, vst::kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 64);
    EXPECT_EQ(effect->numParams, 62);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsIsSynth);
    // 256 + 16 + 1. The line above would still pass if a flag constant had a wrong value; this one
    // pins the number the host sees.
    EXPECT_EQ(effect->flags, 273);
    EXPECT_EQ(effect->uniqueID, vst::fourCharacterCode('G', 'O', 'R', 'K'));
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->process, nullptr);
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
}

TEST_F(VstAdapterTest, DefaultAnswers)
{
    EXPECT_EQ(dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);
    EXPECT_EQ(dispatch(vst::effGetVstVersion), 2200);
    void* chunk = nullptr;
    EXPECT_EQ(dispatch(vst::effGetChunk, 0, 0, &chunk), 0);
    for (int32_t opcode : {vst::effGetEffectName, vst::effGetVendorString, vst::effGetProductString})
        EXPECT_EQ(text(opcode).size(), 256u) << "no name written for opcode " << opcode;
    vst::ERect* rect = nullptr;
    ASSERT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, kEditorHeight);
    EXPECT_EQ(rect->right, kEditorWidth);
    EXPECT_EQ(dispatch(vst::effEditGetRect), 0) << "no pointer to set";
    // 61 is the last of the 62 parameters, 62 the first index past them.
    EXPECT_EQ(dispatch(vst::effCanBeAutomated, 61), 1);
    EXPECT_EQ(dispatch(vst::effCanBeAutomated, 62), 0);
    EXPECT_EQ(dispatch(1000), 0);
}

TEST_F(VstAdapterTest, TextsReachTheHostBounded)
{
    EXPECT_EQ(text(vst::effGetParamName, 13), "RESONANCE12");
    EXPECT_EQ(text(vst::effGetParamDisplay, 13), "0.50");
    EXPECT_EQ(text(vst::effGetParamLabel, 13), "");
    EXPECT_EQ(text(vst::effGetProgramName), "I need more [TY]");
    EXPECT_EQ(text(vst::effGetProgramNameIndexed, 29, -1), "Background 303s... [PO]");
    EXPECT_EQ(dispatch(vst::effGetProgramNameIndexed, 64, 0, nullptr), 0);

    // 23 characters are kept, which with the terminator fill 24 bytes.
    char name[] = "A name that is much longer than hosts allow";
    dispatch(vst::effSetProgramName, 0, 0, name);
    EXPECT_EQ(text(vst::effGetProgramName), "A name that is much lon");
}

TEST_F(VstAdapterTest, HostNamesAreReadOnlyWithinTheirSize)
{
    // A host's program name fills at most 24 bytes; what lies behind them is not the host's text.
    struct HostMemory {
        // Two char arrays lie next to each other without padding, so reading past name runs
        // straight into beyond.
        char name[24];
        char beyond[8];
    };
    struct Case {
        const char* given;
        bool terminated;
        const char* kept;
    };
    const Case cases[] = {
        {"Acid Line", true, "Acid Line"},
        {"Twenty-three characters", true, "Twenty-three characters"},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", false, "ABCDEFGHIJKLMNOPQRSTUVW"},
    };
    for (const Case& c : cases) {
        HostMemory memory;
        memset(&memory, 0, sizeof memory);
        // The last case copies its 24 letters without a terminator and fills name completely; 23
        // of them are kept. The middle case, 23 letters and a terminator, is the longest that fits
        // whole.
        memcpy(memory.name, c.given, strlen(c.given) + (c.terminated ? 1 : 0));
        // Seven letters and a terminator: an unbounded read would show up as Zs at the end of the
        // kept name.
        memcpy(memory.beyond, "ZZZZZZZ", 8);
        dispatch(vst::effSetProgramName, 0, 0, memory.name);
        EXPECT_STREQ(core->currentProgramName().data(), c.kept) << c.given;
    }
}

TEST_F(VstAdapterTest, ProgramsAndParameters)
{
    dispatch(vst::effSetProgram, 0, 15);
    EXPECT_EQ(dispatch(vst::effGetProgram), 15);
    EXPECT_EQ(effect->getParameter(effect, RESONANCE12), 0.905f);
    // The low 32 bits of 1 << 40 are zero, so narrowing the value before checking its range would
    // select program 0 instead of leaving 15.
    for (intptr_t program : {intptr_t{64}, intptr_t{-1}, intptr_t{1} << 40})
        dispatch(vst::effSetProgram, 0, program);
    EXPECT_EQ(dispatch(vst::effGetProgram), 15);
    effect->setParameter(effect, OSC4, 0.125f);
    EXPECT_EQ(effect->getParameter(effect, OSC4), 0.125f);
    EXPECT_EQ(effect->getParameter(effect, 62), 0.0f);
}

TEST_F(VstAdapterTest, OutputPropertiesWriteOnlyLabelAndFlags)
{
    vst::VstPinProperties pin;
    // A pattern in every byte makes untouched fields recognisable afterwards.
    memset(&pin, 0x55, sizeof pin);
    ASSERT_EQ(dispatch(vst::effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Gorak");
    EXPECT_EQ(pin.flags, vst::kVstPinIsActive | vst::kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, 0x55555555);
    EXPECT_EQ(pin.shortLabel[0], 0x55);
    // Compares all 64 bytes of the label: the 59 after the name must be zero, with none of the
    // pattern left.
    EXPECT_EQ(std::string(pin.label, sizeof pin.label), std::string("Gorak") + std::string(59, '\0'));
    for (int32_t index : {2, -1, 100}) {
        memset(&pin, 0x55, sizeof pin);
        EXPECT_EQ(dispatch(vst::effGetOutputProperties, index, 0, &pin), 0);
        EXPECT_EQ(pin.flags, 0x55555555) << "nothing written";
    }
    EXPECT_EQ(dispatch(vst::effGetOutputProperties, 0, 0, nullptr), 0);
}

TEST_F(VstAdapterTest, CanDoAnswersOneOrMinusOne)
{
    struct Case {
        const char* text;
        intptr_t answer;
    };
    // The match is exact: a different capital, a trailing space or an empty text gets -1. A null
    // pointer, tested below, gets 0 instead.
    const Case cases[] = {{"receiveVstEvents", 1},   {"receiveVstMidiEvent", 1},
                          {"receiveVstTimeInfo", 1}, {"sendVstMidiEvent", 1},
                          {"sendVstEvents", -1},     {"", -1},
                          {"ReceiveVstEvents", -1},  {"receiveVstEvents ", -1},
                          {"bypass", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(vst::effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << '"' << c.text << '"';
    EXPECT_EQ(dispatch(vst::effCanDo, 0, 0, nullptr), 0);
}

TEST_F(VstAdapterTest, CombinedBlockSizeAndSampleRateReachesNeitherSetter)
{
    // The separate opcodes go first: they show that the counters work and set a rate that differs
    // from the combined request's.
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(vst::effSetBlockSize, 0, 256);
    ASSERT_EQ(core->sampleRateRequests, 1);
    ASSERT_EQ(core->blockSizeRequests, 1);
    EXPECT_EQ(dispatch(vst::effSetBlockSizeAndSampleRate, 0, 1024, nullptr, 96000.0f), 0);
    EXPECT_EQ(core->sampleRateRequests, 1) << "neither request reaches the plug-in";
    EXPECT_EQ(core->blockSizeRequests, 1);
    EXPECT_EQ(core->getSampleRate(), 48000.0f);
}

TEST_F(VstAdapterTest, ResumeAsksForMidiAndProcessingAsksForTime)
{
    dispatch(vst::effMainsChanged, 0, 1);
    ASSERT_FALSE(hostRequests.empty());
    // Only the last request is checked, since creation may have logged others before it.
    EXPECT_EQ(hostRequests.back().opcode, vst::audioMasterWantMidi);
    EXPECT_EQ(hostRequests.back().value, 1);

    // Every block, either call, asks for the tempo and the position (kVstPpqPosValid |
    // kVstTempoValid) before it renders.
    float left[64], right[64];
    float* outputs[2] = {left, right};
    hostTime.tempo = 140.0;
    for (bool replacing : {true, false}) {
        // Emptied for each call, so a size of 1 means exactly one request per block.
        hostRequests.clear();
        if (replacing)
            effect->processReplacing(effect, nullptr, outputs, 64);
        else
            effect->process(effect, nullptr, outputs, 64);
        ASSERT_EQ(hostRequests.size(), 1u);
        EXPECT_EQ(hostRequests[0].opcode, vst::audioMasterGetTime);
        // 0x200 | 0x400, passed as the request's value.
        EXPECT_EQ(hostRequests[0].value, 0x600);
    }
    hostRequests.clear();
    dispatch(vst::effMainsChanged, 0, 0);
    EXPECT_TRUE(hostRequests.empty()) << "switching off asks nothing";
}

// Needs no fixture: when the factory returns null there is no effect to dispatch to or close.
TEST(VstAdapterCreation, FailsCleanlyWithoutAnObject)
{
    EXPECT_EQ(VstAdapter::create(&recordingHost, &makeNothing), nullptr);
}

}  // namespace
}  // namespace gorak
