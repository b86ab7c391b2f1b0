// The LV2 plug-in's saved state: every program comes back, the states saved before #bank and the
// presets still load, and a broken state is refused or repaired, logged, and never half taken.

#include "plugin/StateFormat.h"
#include "tests/lv2/Lv2Instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace gorak::testing {
namespace {

class Lv2State : public ::testing::Test {
protected:
    /// Program changes and edits the way a host and the UI make them: a patch:Set of the program,
    /// the reported values written into the host's ports (as the UI writes them), a port the
    /// host changes, then (for some) a rename.
    void edit(Lv2Instance& plugin, int32_t program, float cutoff, const char* name)
    {
        plugin.setProgram(program);
        plugin.run();
        for (const Lv2Instance::Report& report : plugin.reports())
            std::copy(report.values.begin(), report.values.end(), plugin.parameters);
        plugin.parameters[CUTOFF12] = cutoff;
        if (name != nullptr)
            plugin.setProgramName(name);
        plugin.run();
    }

    /// A state with only the given keys, as an older Gorak or a preset left it.
    SavedState oldState(const int32_t* program, const char* name, const float* values)
    {
        SavedState state;
        if (program != nullptr) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(program);
            state.values[urids(lv2::kProgramUri)] = {{bytes, bytes + sizeof *program}, urids(LV2_ATOM__Int)};
        }
        if (name != nullptr) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(name);
            state.values[urids(lv2::kProgramNameUri)] = {{bytes, bytes + std::strlen(name) + 1}, urids(LV2_ATOM__String)};
        }
        if (values != nullptr) {
            LV2_Atom_Vector_Body body{sizeof(float), urids(LV2_ATOM__Float)};
            std::vector<uint8_t> bytes(sizeof body + kNumParameters * sizeof(float));
            std::memcpy(bytes.data(), &body, sizeof body);
            std::memcpy(bytes.data() + sizeof body, values, kNumParameters * sizeof(float));
            state.values[urids(lv2::kValuesUri)] = {bytes, urids(LV2_ATOM__Vector)};
        }
        return state;
    }

    std::vector<uint8_t>& bank(SavedState& state) { return state.values.at(urids(lv2::kBankUri)).bytes; }

    UridMap urids;
};

TEST_F(Lv2State, EveryEditedProgramComesBack)
{
    SavedState state;
    float ports[kNumParameters];
    {
        Lv2Instance plugin(urids);
        plugin.run();
        edit(plugin, 3, 0.31f, "Three");
        edit(plugin, 5, 0.52f, nullptr);
        edit(plugin, 9, 0.93f, "Nine");
        ASSERT_EQ(plugin.save(state), LV2_STATE_SUCCESS);
        std::memcpy(ports, plugin.parameters, sizeof ports);
    }
    // The whole state, and beside it the current program for an older Gorak.
    ASSERT_EQ(bank(state).size(), kStateSize);
    EXPECT_EQ(state.values.at(urids(lv2::kBankUri)).type, urids(LV2_ATOM__Chunk));
    EXPECT_EQ(state.values.at(urids(lv2::kProgramUri)).bytes, (std::vector<uint8_t>{9, 0, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.values.at(urids(lv2::kProgramNameUri)).bytes.data())),
              "Nine");

    Lv2Instance restored(urids);
    ASSERT_EQ(restored.restore(state), LV2_STATE_SUCCESS);
    EXPECT_TRUE(restored.log.messages.empty());
    SynthCore& synth = restored.synth();
    EXPECT_EQ(synth.getProgram(), 9);
    EXPECT_EQ(synth.getParameter(CUTOFF12), 0.93f);
    // The host restores its ports with the state; applied at the next block, they agree.
    std::memcpy(restored.parameters, ports, sizeof ports);
    restored.run();
    const struct {
        int32_t program;
        float cutoff;
        const char* name;
    } expected[] = {{3, 0.31f, "Three"}, {5, 0.52f, FactoryBank[5].name}, {9, 0.93f, "Nine"},
                    {4, FactoryBank[4].values[CUTOFF12], FactoryBank[4].name}};
    for (const auto& e : expected) {
        restored.setProgram(e.program);
        restored.run();
        EXPECT_EQ(synth.getParameter(CUTOFF12), e.cutoff) << e.program;
        EXPECT_STREQ(synth.currentProgramName().data(), e.name) << e.program;
        EXPECT_EQ(synth.getParameter(RESONANCE12), FactoryBank[static_cast<size_t>(e.program)].values[RESONANCE12]);
    }
}

TEST_F(Lv2State, AStateSavedBeforeEveryProgramWasKeptStillLoads)
{
    float values[kNumParameters];
    std::memcpy(values, FactoryBank[15].values, sizeof values);
    values[RESONANCE12] = 0.125f;
    values[OSC3] = std::numeric_limits<float>::quiet_NaN();  // left as the program has it
    const int32_t program = 15;
    SavedState state = oldState(&program, "Saved Sound", values);

    Lv2Instance plugin(urids);
    plugin.run();
    edit(plugin, 3, 0.33f, nullptr);
    ASSERT_EQ(plugin.restore(state), LV2_STATE_SUCCESS);
    SynthCore& synth = plugin.synth();
    EXPECT_EQ(synth.getProgram(), 15);
    EXPECT_STREQ(synth.currentProgramName().data(), "Saved Sound");
    EXPECT_EQ(synth.getParameter(RESONANCE12), 0.125f);
    EXPECT_EQ(synth.getParameter(OSC3), FactoryBank[15].values[OSC3]);
    EXPECT_EQ(plugin.log.count(urids(LV2_LOG__Warning), "NaN"), 1u);
    // The state named the current program only: the others stay as they were.
    plugin.parameters[CUTOFF12] = synth.getParameter(CUTOFF12);
    plugin.setProgram(3);
    plugin.run();
    EXPECT_EQ(synth.getParameter(CUTOFF12), 0.33f);
}

TEST_F(Lv2State, APresetSelectsItsProgramAndLeavesTheOthers)
{
    // A factory preset's state: the program and its name (its values come as port values).
    const int32_t program = 41;
    SavedState preset = oldState(&program, FactoryBank[41].name, nullptr);
    Lv2Instance plugin(urids);
    plugin.run();
    edit(plugin, 2, 0.22f, "Mine");
    ASSERT_EQ(plugin.restore(preset), LV2_STATE_SUCCESS);
    EXPECT_EQ(plugin.synth().getProgram(), 41);
    EXPECT_STREQ(plugin.synth().programName(2).data(), "Mine");
    EXPECT_TRUE(plugin.log.messages.empty());
    plugin.run();
    plugin.setProgram(2);
    plugin.run();
    EXPECT_EQ(plugin.synth().getParameter(CUTOFF12), 0.22f);
}

// A broken #bank: the rule of the state reader, a message in the host's log, and the older
// properties beside it when it is refused; without them nothing changes at all.
TEST_F(Lv2State, ABrokenBankIsRefusedOrRepairedAndLogged)
{
    SavedState good;
    {
        Lv2Instance plugin(urids);
        plugin.run();
        edit(plugin, 7, 0.77f, "Seven");
        edit(plugin, 8, 0.88f, "Eight");
        plugin.save(good);
    }
    const LV2_URID error = urids(LV2_LOG__Error);
    const LV2_URID warning = urids(LV2_LOG__Warning);
    // A refused bank leaves program 7 as the factory has it: the older properties beside it bring
    // program 8 alone.
    const std::string factory7 = FactoryBank[7].name;
    struct Case {
        const char* name;
        std::function<void(SavedState&)> damage;
        LV2_URID logged;
        const char* text;
        std::string program7;
        int32_t current;
    };
    const Case cases[] = {
        {"truncated", [&](SavedState& s) { bank(s).resize(100); }, error, "cut short", factory7, 8},
        {"oversized", [&](SavedState& s) { bank(s).resize(kStateSize + 1); }, error, "longer", factory7, 8},
        {"a newer version", [&](SavedState& s) { bank(s)[4] = 2; }, error, "version", factory7, 8},
        {"not Gorak's", [&](SavedState& s) { bank(s)[0] = 'X'; }, error, "not Gorak", factory7, 8},
        {"not a chunk", [&](SavedState& s) { s.values.at(urids(lv2::kBankUri)).type = urids(LV2_ATOM__String); },
         error, "chunk", factory7, 8},
        {"a program out of range", [&](SavedState& s) { bank(s)[8] = 64; }, warning, "program 0", "Seven", 0},
        {"an unterminated name", [&](SavedState& s) { std::memset(&bank(s)[12 + 280 * 7], 'S', 32); }, warning,
         "31 characters", std::string(31, 'S'), 8},
    };
    for (const Case& c : cases) {
        SavedState state = good;
        c.damage(state);
        Lv2Instance plugin(urids);
        plugin.run();
        ASSERT_EQ(plugin.restore(state), LV2_STATE_SUCCESS) << c.name;
        EXPECT_EQ(plugin.log.count(c.logged, c.text), 1u) << c.name;
        EXPECT_EQ(plugin.log.messages.size(), 1u) << c.name;
        SynthCore& synth = plugin.synth();
        EXPECT_EQ(synth.getProgram(), c.current) << c.name;
        EXPECT_EQ(std::string(synth.programName(8).data()), "Eight") << c.name;
        EXPECT_EQ(std::string(synth.programName(7).data()), c.program7) << c.name;
    }

    // A refused bank alone leaves an edited plug-in exactly as it was.
    SavedState brokenAlone;
    brokenAlone.values[urids(lv2::kBankUri)] = good.values.at(urids(lv2::kBankUri));
    bank(brokenAlone).resize(kStateSize - 1);
    Lv2Instance plugin(urids);
    plugin.run();
    edit(plugin, 6, 0.66f, "Six");
    BankState before;
    plugin.synth().saveState(before);
    ASSERT_EQ(plugin.restore(brokenAlone), LV2_STATE_SUCCESS);
    BankState after;
    plugin.synth().saveState(after);
    EXPECT_EQ(after.currentProgram, before.currentProgram);
    EXPECT_EQ(std::memcmp(&after.programs, &before.programs, sizeof before.programs), 0);
    EXPECT_EQ(plugin.log.count(error, "cut short"), 1u);
}

TEST_F(Lv2State, WithoutAHostLogTheRulesStillHold)
{
    SavedState state;
    {
        Lv2Instance plugin(urids);
        plugin.run();
        edit(plugin, 7, 0.77f, "Seven");
        plugin.save(state);
    }
    bank(state)[8] = 200;
    UridMap quiet;
    LV2_Feature map{LV2_URID__map, &quiet.feature};
    const LV2_Feature* features[] = {&map, nullptr};
    const LV2_Descriptor& descriptor = lv2::pluginDescriptor();
    LV2_Handle handle = descriptor.instantiate(&descriptor, 44100.0, "/nowhere/", features);
    ASSERT_NE(handle, nullptr);
    const auto* interface = static_cast<const LV2_State_Interface*>(descriptor.extension_data(LV2_STATE__interface));
    // The keys were mapped by another map: this host's state is its own.
    SavedState mapped;
    mapped.values[quiet(lv2::kBankUri)] = {bank(state), quiet(LV2_ATOM__Chunk)};
    EXPECT_EQ(interface->restore(handle, &SavedState::retrieve, &mapped, 0, nullptr), LV2_STATE_SUCCESS);
    EXPECT_EQ(static_cast<lv2::Lv2Plugin*>(handle)->synth().getProgram(), 0);
    EXPECT_STREQ(static_cast<lv2::Lv2Plugin*>(handle)->synth().programName(7).data(), "Seven");
    descriptor.cleanup(handle);
}

TEST_F(Lv2State, ARandomPatchArrivesWholeAndIsReported)
{
    Lv2Instance plugin(urids);
    plugin.setProgram(12);
    plugin.run();
    std::vector<float> values(kNumParameters);
    for (int32_t i = 0; i < kNumParameters; ++i)
        values[static_cast<size_t>(i)] = static_cast<float>(i) / 64.0f;
    plugin.put(values, "Quiet Harbor");
    plugin.run();
    EXPECT_EQ(plugin.synth().getProgram(), 12);
    EXPECT_STREQ(plugin.synth().currentProgramName().data(), "Quiet Harbor");
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(plugin.synth().getParameter(i), values[static_cast<size_t>(i)]) << i;
    const auto reports = plugin.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].program, 12);
    EXPECT_EQ(reports[0].name, "Quiet Harbor");
    EXPECT_EQ(reports[0].values, values);

    // A Put of another shape changes nothing, and tells nothing.
    plugin.put(std::vector<float>(61, 0.5f), "Short");
    plugin.run();
    EXPECT_STREQ(plugin.synth().currentProgramName().data(), "Quiet Harbor");
    EXPECT_EQ(plugin.reports().size(), 0u);
}

}  // namespace
}  // namespace gorak::testing
