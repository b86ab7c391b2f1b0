// The built bundle's Turtle files, read through lilv as hosts read them, against the plug-in's
// own tables: every port default and every preset value is the factory value, bit for bit. And
// the bundle's plug-in binary, instantiated through lilv, taking a state saved before it kept
// every program.

#include "lv2/Lv2Names.h"
#include "plugin/FactoryBank.h"
#include "plugin/Parameters.h"
#include "plugin/StateFormat.h"
#include "tests/lv2/Lv2Instance.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace gorak::testing {
namespace {

class Lv2Bundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, GORAK_LV2_BUNDLE_PATH "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, lv2::kPluginUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        map.handle = &ids;
        map.map = [](LV2_URID_Map_Handle handle, const char* text) {
            auto& table = *static_cast<std::map<std::string, LV2_URID>*>(handle);
            return table.emplace(text, static_cast<LV2_URID>(table.size() + 1)).first->second;
        };
    }
    void TearDown() override { lilv_world_free(world); }

    static std::string symbolOf(int32_t index)
    {
        const std::string name = parameterName(index);
        return name.empty() ? "UNUSED" + std::to_string(index) : name;
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{};
};

struct PresetValues {
    std::map<std::string, float> bySymbol;
    LV2_URID floatType;
};

void collectPortValue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
{
    auto* values = static_cast<PresetValues*>(data);
    if (type == values->floatType && size == sizeof(float))
        std::memcpy(&values->bySymbol[symbol], value, sizeof(float));
}

TEST_F(Lv2Bundle, PortDefaultsAreTheFirstProgramsValues)
{
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<uint32_t>(lv2::kPortCount));
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(i));
        EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), symbolOf(i));
        LilvNode* defaultValue = nullptr;
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        ASSERT_NE(defaultValue, nullptr) << i;
        EXPECT_EQ(lilv_node_as_float(defaultValue), FactoryBank[0].values[i]) << symbolOf(i);
        EXPECT_EQ(lilv_node_as_float(minimum), 0.0f);
        EXPECT_EQ(lilv_node_as_float(maximum), 1.0f);
        lilv_node_free(defaultValue);
        lilv_node_free(minimum);
        lilv_node_free(maximum);
    }
}

TEST_F(Lv2Bundle, EveryPresetIsItsFactoryProgram)
{
    ASSERT_NE(plugin, nullptr);
    PresetValues values{{}, map.map(map.handle, LV2_ATOM__Float)};
    for (int32_t program = 0; program < kNumPrograms; ++program) {
        char uri[64];
        std::snprintf(uri, sizeof uri, "%s%02d", lv2::kPresetUriPrefix, program);
        LilvNode* preset = lilv_new_uri(world, uri);
        lilv_world_load_resource(world, preset);
        LilvState* state = lilv_state_new_from_world(world, &map, preset);
        lilv_node_free(preset);
        ASSERT_NE(state, nullptr) << uri;
        const SynthProgram& factory = FactoryBank[static_cast<size_t>(program)];
        EXPECT_STREQ(lilv_state_get_label(state), factory.name) << uri;
        values.bySymbol.clear();
        lilv_state_emit_port_values(state, &collectPortValue, &values);
        EXPECT_EQ(values.bySymbol.size(), static_cast<size_t>(kNumParameters)) << uri;
        for (int32_t i = 0; i < kNumParameters; ++i) {
            const auto found = values.bySymbol.find(symbolOf(i));
            ASSERT_NE(found, values.bySymbol.end()) << uri << " " << symbolOf(i);
            EXPECT_EQ(found->second, factory.values[i]) << uri << " " << symbolOf(i);
        }
        lilv_state_free(state);
    }
}

// The state is restored without its port values, so what it brings comes from the plug-in's
// values alone; the plug-in's own save then shows the program as the whole state keeps it.
TEST_F(Lv2Bundle, TheBinaryTakesAStateSavedBeforeEveryProgramWasKept)
{
    ASSERT_NE(plugin, nullptr);
    std::ifstream file(GORAK_LV2_OLD_STATE_PATH, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LilvState* state = lilv_state_new_from_string(world, &map, text.c_str());
    ASSERT_NE(state, nullptr);
    LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(plugin, 44100.0, features);
    ASSERT_NE(instance, nullptr);
    lilv_state_restore(state, instance, nullptr, nullptr, 0, features);
    lilv_state_free(state);

    const auto* interface =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    ASSERT_NE(interface, nullptr);
    SavedState saved;
    EXPECT_EQ(interface->save(lilv_instance_get_handle(instance), &SavedState::store, &saved, 0, features),
              LV2_STATE_SUCCESS);
    lilv_instance_free(instance);
    const auto found = saved.values.find(map.map(map.handle, lv2::kBankUri));
    ASSERT_NE(found, saved.values.end());
    BankState bank;
    ASSERT_TRUE(readState(found->second.bytes.data(), found->second.bytes.size(), bank).accepted);
    EXPECT_EQ(bank.currentProgram, 15);
    EXPECT_STREQ(bank.programs[15].name, "Saved Sound");
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const float expected = i == RESONANCE12 ? 0.125f : i == DRIVE12 ? 0.5f : FactoryBank[15].values[i];
        EXPECT_EQ(bank.programs[15].values[i], expected) << symbolOf(i);
    }
    for (int32_t program : {0, 14, 16, 63})
        EXPECT_EQ(std::memcmp(&bank.programs[static_cast<size_t>(program)], &FactoryBank[static_cast<size_t>(program)],
                              sizeof(SynthProgram)),
                  0)
            << program;
}

}  // namespace
}  // namespace gorak::testing
