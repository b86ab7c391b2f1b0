#include "plugin/SynthCore.h"
#include "tests/support/StubHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gorak {
namespace {

TEST(SynthCoreConstruction, ReportsTheInstrumentToItsHost)
{
    testing::StubHost host;
    SynthCore core(&host);
    const PluginProperties& p = core.getProperties();
    EXPECT_EQ(p.numPrograms, 64);
    EXPECT_EQ(p.numParams, 62);
    EXPECT_EQ(p.numInputs, 0);
    EXPECT_EQ(p.numOutputs, 2);
    EXPECT_EQ(p.uniqueID, 0x474F524B);  // "GORK"
    EXPECT_TRUE(p.canProcessReplacing);
    EXPECT_TRUE(p.isSynth);
    EXPECT_FALSE(p.hasEditor);
    EXPECT_EQ(core.getSampleRate(), 44100.0f);
    EXPECT_EQ(core.scratchLength, 0);
    EXPECT_EQ(core.sections[0].envState, kEnvelopeRelease);
    EXPECT_EQ(core.sections[1].envState, kEnvelopeRelease);
    EXPECT_EQ(core.sections[0].panSide, 0);
    EXPECT_EQ(core.sections[1].panSide, 1);
    EXPECT_EQ(core.defaultTimeInfo.tempo, 120.0);
    EXPECT_TRUE(host.calls.empty()) << "construction asks nothing of the host";
}

TEST(SynthCoreConstruction, WithoutAHostKeepsTheLayerDefaults)
{
    SynthCore core(nullptr);
    const PluginProperties defaults;
    const PluginProperties& p = core.getProperties();
    EXPECT_EQ(p.numInputs, defaults.numInputs);
    EXPECT_EQ(p.uniqueID, defaults.uniqueID);
    EXPECT_EQ(p.canProcessReplacing, defaults.canProcessReplacing);
    EXPECT_EQ(p.isSynth, defaults.isSynth);
    EXPECT_EQ(core.getParameter(OSC1), FactoryBank[0].values[OSC1]);
    core.resume();  // no host to ask for MIDI: nothing happens
}

TEST(SynthCoreConstruction, QuarterWaveTablesHoldSinglePrecisionValues)
{
    SynthCore core(nullptr);
    EXPECT_EQ(core.panCosTable[0], 1.0f);
    EXPECT_EQ(core.panSinTable[0], 0.0f);
    EXPECT_EQ(core.panCosTable[512], 0.70710677f);
    EXPECT_EQ(core.panSinTable[512], 0.70710677f);
    EXPECT_EQ(core.panSinTable[1024], 1.0f);
    EXPECT_EQ(core.panCosTable[1024], -4.371139e-08f) << "the cosine of single-precision pi/2";
}

TEST(SynthCoreQueries, CanDoAnswersOneOrMinusOne)
{
    SynthCore core(nullptr);
    struct Case {
        const char* text;
        int32_t answer;
    };
    const Case cases[] = {{"receiveVstEvents", 1},   {"receiveVstMidiEvent", 1},
                          {"receiveVstTimeInfo", 1}, {"sendVstMidiEvent", 1},
                          {"sendVstEvents", -1},     {"", -1},
                          {"ReceiveVstEvents", -1},  {"receiveVstEvents ", -1},
                          {"bypass", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(core.canDo(c.text), c.answer) << '"' << c.text << '"';
    EXPECT_EQ(core.canDo(nullptr), -1);
}

TEST(SynthCoreQueries, OutputPinsAreTwoActiveStereoPinsNamedGorak)
{
    SynthCore core(nullptr);
    for (int32_t index : {0, 1}) {
        PinProperties pin{};
        pin.label[10] = 'z';
        ASSERT_TRUE(core.getOutputProperties(index, &pin));
        EXPECT_STREQ(pin.label, "Gorak");
        EXPECT_EQ(pin.flags, 3);
    }
    for (int32_t index : {2, -1, 100}) {
        PinProperties pin{};
        pin.flags = 77;
        EXPECT_FALSE(core.getOutputProperties(index, &pin));
        EXPECT_EQ(pin.flags, 77) << "nothing written";
        EXPECT_STREQ(pin.label, "");
    }
}

TEST(SynthCoreLifecycle, BlockSizeKeepsOrReplacesTheScratch)
{
    SynthCore core(nullptr);
    core.setBlockSize(512);
    ASSERT_EQ(core.scratchLength, 512);
    float* first = core.scratchChannels[0];
    EXPECT_EQ(core.scratchChannels[1], first + 512);
    first[3] = 0.25f;
    core.setBlockSize(512);
    EXPECT_EQ(core.scratchChannels[0], first);
    EXPECT_EQ(core.scratchChannels[0][3], 0.25f) << "same size: the scratch and its contents stay";
    core.setBlockSize(256);
    EXPECT_EQ(core.scratchLength, 256);
    EXPECT_EQ(core.scratchChannels[1], core.scratchChannels[0] + 256);
    for (int32_t frames : {0, -5}) {
        core.setBlockSize(frames);
        EXPECT_EQ(core.scratchLength, 0);
        EXPECT_EQ(core.scratchChannels[0], nullptr);
    }
}

TEST(SynthCoreLifecycle, ResumeSilencesTheVoiceAndKeepsParametersAndControllers)
{
    testing::StubHost host;
    SynthCore core(&host);
    core.setProgram(15);
    core.setParameter(OSC2, 0.33f);
    core.channelVolume = 0.4f;
    core.bendTarget = 0.9f;
    core.bendCurrent = 0.7f;
    core.bendFactor = 1.5f;
    core.sections[0].envState = kEnvelopeAttack;
    core.sections[0].envLevel = 0.8f;
    core.noteStack.push(60);
    core.noteStack.lastHeldCount = 1;
    core.meterLevels[0] = 0.5f;
    core.meterSums[1] = 3.0f;
    core.activityCountdown = 100;
    core.tickCountdown = 17.5f;

    core.resume();

    EXPECT_EQ(core.sections[0].envState, kEnvelopeIdle);
    EXPECT_EQ(core.sections[1].envState, kEnvelopeIdle);
    EXPECT_EQ(core.sections[0].envLevel, 0.0f);
    EXPECT_EQ(core.sections[0].panSide, 0);
    EXPECT_EQ(core.sections[1].panSide, 1);
    EXPECT_EQ(core.noteStack.heldCount, 0);
    EXPECT_EQ(core.noteStack.lastHeldCount, 0);
    EXPECT_EQ(core.noteStack.noteEntries[0], NoteStack::kNoNote);
    EXPECT_EQ(core.meterLevels[0], 0.0f);
    EXPECT_EQ(core.meterSums[1], 0.0f);
    EXPECT_EQ(core.activityCountdown, 0);
    EXPECT_EQ(core.getProgram(), 15);
    EXPECT_EQ(core.getParameter(OSC2), 0.33f);
    EXPECT_EQ(core.channelVolume, 0.4f);
    EXPECT_EQ(core.bendTarget, 0.9f);
    EXPECT_EQ(core.bendCurrent, 0.7f);
    EXPECT_EQ(core.bendFactor, 1.5f);
    EXPECT_EQ(core.tickCountdown, 17.5f);
    EXPECT_EQ(host.callsNamed("wantEvents"), (std::vector<testing::HostCall>{{"wantEvents", 0, 1.0f}}));
}

TEST(SynthCoreLifecycle, ResetsTouchOnlyTheirOwnFields)
{
    SynthCore core(nullptr);
    core.channelVolume = 0.2f;
    core.bendFactor = 2.0f;
    core.bendTarget = 1.0f;
    core.bendCurrent = 1.0f;
    core.glideFreq = 0.01f;
    core.noteStack.push(64);
    core.sections[1].panSide = 0;
    core.sections[0].envState = kEnvelopeAttack;

    core.resetControllers();
    EXPECT_EQ(core.channelVolume, 1.0f);
    EXPECT_EQ(core.bendFactor, 1.0f);
    EXPECT_EQ(core.bendTarget, 0.5f);
    EXPECT_EQ(core.bendCurrent, 1.0f) << "the smoothed bend is the engine reset's";
    EXPECT_EQ(core.noteStack.heldCount, 1);

    core.resetEngine();
    EXPECT_EQ(core.bendCurrent, 0.5f);
    EXPECT_EQ(core.noteStack.heldCount, 0);
    EXPECT_EQ(core.sections[0].envState, kEnvelopeRelease);
    EXPECT_EQ(core.sections[1].panSide, 1);
    EXPECT_EQ(core.glideFreq, 0.01f) << "glide is left alone";
}

TEST(SynthCoreLifecycle, ImplausibleSampleRatesAreRefused)
{
    SynthCore core(nullptr);
    core.setSampleRate(48000.0f);
    // Below 8 kHz too: at 1000 to 1233 Hz the attack grew without bound.
    for (float rate : {0.0f, -44100.0f, NAN, INFINITY, 1.0e12f, 1536001.0f, 10.0f, 1000.0f, 1233.0f, 4000.0f,
                       7999.999f})
        core.setSampleRate(rate);
    EXPECT_EQ(core.getSampleRate(), 48000.0f);
    for (float rate : {8000.0f, 1536000.0f, 96000.0f}) {
        core.setSampleRate(rate);
        EXPECT_EQ(core.getSampleRate(), rate);
    }
}

}  // namespace
}  // namespace gorak
