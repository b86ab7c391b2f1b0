/*
 * Covers what a SynthCore reports about itself and which sample rates it accepts. The instrument's
 * properties are set only when a host is passed in. With a null host the core keeps the default
 * properties but still loads program 0 and answers queries, so the later tests need no stub.
 */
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
    EXPECT_EQ(core.getProgram(), 0);
    // Checked last, so the getters above are covered as well as the constructor.
    EXPECT_TRUE(host.calls.empty()) << "construction asks nothing of the host";
}

TEST(SynthCoreConstruction, WithoutAHostKeepsTheLayerDefaults)
{
    SynthCore core(nullptr);
    // Comparing with a default-constructed object, not with literals, keeps the test valid if the
    // defaults change.
    const PluginProperties defaults;
    const PluginProperties& p = core.getProperties();
    EXPECT_EQ(p.numInputs, defaults.numInputs);
    EXPECT_EQ(p.uniqueID, defaults.uniqueID);
    EXPECT_EQ(p.canProcessReplacing, defaults.canProcessReplacing);
    EXPECT_EQ(p.isSynth, defaults.isSynth);
    EXPECT_EQ(core.getParameter(OSC1), FactoryBank[0].values[OSC1]);
    core.resume();  // no host to ask for MIDI: nothing happens
}

TEST(SynthCoreQueries, CanDoAnswersOneOrMinusOne)
{
    SynthCore core(nullptr);
    struct Case {
        const char* text;
        int32_t answer;
    };
    // The whole string must match, including case: a capital R or a trailing space turns a yes
    // into -1.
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
        // 3 is the active bit, 1, combined with the stereo bit, 2.
        EXPECT_EQ(pin.flags, 3);
    }
    for (int32_t index : {2, -1, 100}) {
        PinProperties pin{};
        // The marker 77 would be lost if a refused index still filled in the pin.
        pin.flags = 77;
        EXPECT_FALSE(core.getOutputProperties(index, &pin));
        EXPECT_EQ(pin.flags, 77) << "nothing written";
        EXPECT_STREQ(pin.label, "");
    }
}

TEST(SynthCoreLifecycle, ImplausibleSampleRatesAreRefused)
{
    SynthCore core(nullptr);
    // Starting from 48000 and not the initial 44100 tells a refused rate, which keeps the last
    // good one, from a reset to the default.
    core.setSampleRate(48000.0f);
    // Below 8 kHz too: at 1000 to 1233 Hz the attack grew without bound.
    for (float rate : {0.0f, -44100.0f, NAN, INFINITY, 1.0e12f, 1536001.0f, 10.0f, 1000.0f, 1233.0f, 4000.0f,
                       7999.999f})
        core.setSampleRate(rate);
    EXPECT_EQ(core.getSampleRate(), 48000.0f);
    // Both limits are accepted themselves, while 7999.999 and 1536001 just outside them were
    // refused above. NaN needs care in such a check, because every ordered comparison with it is
    // false.
    for (float rate : {8000.0f, 1536000.0f, 96000.0f}) {
        core.setSampleRate(rate);
        EXPECT_EQ(core.getSampleRate(), rate);
    }
}

}  // namespace
}  // namespace gorak
