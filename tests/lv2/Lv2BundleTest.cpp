// The built bundle's Turtle files, read through lilv as hosts read them, against the plug-in's
// own tables: every port default and every preset value is the factory value, bit for bit.

#include "lv2/Lv2Names.h"
#include "plugin/FactoryBank.h"
#include "plugin/Parameters.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace gorak::testing {
namespace {

// Loads the one built bundle into a fresh lilv world for each test. The world owns the plugin
// pointer, which must not be used after TearDown. The URID map is there for the preset test, where
// lilv needs it to read states.
class Lv2Bundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        // The macro has to be a string literal, as the slash is joined to it at compile time. A
        // bundle URI names a folder and so ends with a slash.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, GORAK_LV2_BUNDLE_PATH "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, lv2::kPluginUri);
        // Gives null when the bundle does not declare this URI, so each test asserts the pointer
        // before using it.
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        map.handle = &ids;
        // Without captures the lambda converts to the C function pointer that LV2 wants, and the
        // table travels in the handle. Numbers start at 1 because 0 is not a valid URID; a known
        // text keeps its first number, since emplace does not replace entries.
        map.map = [](LV2_URID_Map_Handle handle, const char* text) {
            auto& table = *static_cast<std::map<std::string, LV2_URID>*>(handle);
            return table.emplace(text, static_cast<LV2_URID>(table.size() + 1)).first->second;
        };
    }
    void TearDown() override { lilv_world_free(world); }

    // A parameter without a name still needs a port symbol, and the index keeps such symbols
    // apart: an unnamed parameter 7 becomes "UNUSED7".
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

// Called by lilv for each port value of a state. A value of another type or size is skipped and
// then shows up as a missing symbol. The bytes are copied with memcpy because the untyped pointer
// promises no alignment for a float.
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
        // Relies on the parameters being the first ports, in table order: port i is parameter i.
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(i));
        EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), symbolOf(i));
        LilvNode* defaultValue = nullptr;
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        // The three nodes belong to the caller and are freed at the end of each pass.
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        ASSERT_NE(defaultValue, nullptr) << i;
        // Compared exactly, so the decimal text in the file must read back to the same float.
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
        // The number has at least two digits: program 5 ends in "05". The prefix may take up to 61
        // characters, since two digits and the closing zero fill the rest.
        std::snprintf(uri, sizeof uri, "%s%02d", lv2::kPresetUriPrefix, program);
        LilvNode* preset = lilv_new_uri(world, uri);
        // A preset's own description can sit in a file that the bundle just refers to, so it has
        // to be loaded before a state can be made from it.
        lilv_world_load_resource(world, preset);
        LilvState* state = lilv_state_new_from_world(world, &map, preset);
        lilv_node_free(preset);
        ASSERT_NE(state, nullptr) << uri;
        const SynthProgram& factory = FactoryBank[static_cast<size_t>(program)];
        EXPECT_STREQ(lilv_state_get_label(state), factory.name) << uri;
        // Values left from the previous preset would hide a symbol that is missing in this one.
        values.bySymbol.clear();
        lilv_state_emit_port_values(state, &collectPortValue, &values);
        // The equal count together with the lookups below shows that the preset holds the
        // parameters and no further port.
        EXPECT_EQ(values.bySymbol.size(), static_cast<size_t>(kNumParameters)) << uri;
        for (int32_t i = 0; i < kNumParameters; ++i) {
            const auto found = values.bySymbol.find(symbolOf(i));
            ASSERT_NE(found, values.bySymbol.end()) << uri << " " << symbolOf(i);
            EXPECT_EQ(found->second, factory.values[i]) << uri << " " << symbolOf(i);
        }
        lilv_state_free(state);
    }
}

}  // namespace
}  // namespace gorak::testing
