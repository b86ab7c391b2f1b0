// The built bundle's Turtle files, read through lilv as hosts read them, against the plug-in's
// own tables: every port default and every preset value is the factory value, bit for bit, and
// every port shows the title, group, unit and choices of ParameterMetadata.h. And the bundle's
// plug-in binary, instantiated through lilv, taking a state saved before it kept every program.

#include "engine/ParameterChoice.h"
#include "engine/TruncationRounding.h"
#include "lv2/Lv2Names.h"
#include "plugin/FactoryBank.h"
#include "plugin/ParameterMetadata.h"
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

// Gives each test a fresh lilv world holding just the built bundle. The plugin pointer belongs to
// that world and must not be used after TearDown, while nodes, states and instances that a test
// creates are its own to free.
class Lv2Bundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        // The trailing slash is needed: lilv resolves the bundle's relative file names against
        // this URI, which must name a directory.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, GORAK_LV2_BUNDLE_PATH "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, lv2::kPluginUri);
        // Null when the bundle does not declare the plug-in's URI, which is why the tests begin by
        // asserting on it.
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        map.handle = &ids;
        // The lambda captures nothing, so it converts to the C function pointer, and it reaches
        // the table through the handle. Ids start at 1 because LV2 reserves 0 for a failed
        // mapping. emplace leaves an existing entry alone: the first text gets 1, the second 2,
        // and the first asked for again still gets 1.
        map.map = [](LV2_URID_Map_Handle handle, const char* text) {
            auto& table = *static_cast<std::map<std::string, LV2_URID>*>(handle);
            return table.emplace(text, static_cast<LV2_URID>(table.size() + 1)).first->second;
        };
    }
    void TearDown() override { lilv_world_free(world); }

    // The port symbol expected for a parameter. One without a name gets its index instead, so
    // index 7 would be UNUSED7, which keeps the symbols distinct and usable as map keys.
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

// What collectPortValue fills in. floatType must come from the same URID map that the state was
// loaded with, or no value would match it.
struct PresetValues {
    std::map<std::string, float> bySymbol;
    LV2_URID floatType;
};

// Called by lilv once for each port value of a state, with data being the PresetValues passed
// beside it. A value that is not a plain float is skipped, and so shows up as a missing symbol in
// the count that follows.
void collectPortValue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
{
    auto* values = static_cast<PresetValues*>(data);
    if (type == values->floatType && size == sizeof(float))
        std::memcpy(&values->bySymbol[symbol], value, sizeof(float));
}

TEST_F(Lv2Bundle, PortDefaultsAreTheFirstProgramsValues)
{
    ASSERT_NE(plugin, nullptr);
    // The count covers the audio, meter and event ports too. The parameters take the first
    // kNumParameters indices, so a parameter's index is also its port's index.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<uint32_t>(lv2::kPortCount));
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(i));
        EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), symbolOf(i));
        LilvNode* defaultValue = nullptr;
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        // lilv hands over new nodes here, so the test frees all three for each port.
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        ASSERT_NE(defaultValue, nullptr) << i;
        // Exact equality on purpose: the decimal text in the Turtle file has to parse back to the
        // very same float.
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
        // Two digits with a leading zero, so program 7 ends in 07, the same number that starts its
        // label below.
        std::snprintf(uri, sizeof uri, "%s%02d", lv2::kPresetUriPrefix, program);
        LilvNode* preset = lilv_new_uri(world, uri);
        // The manifest only points to the file that describes a preset. Without loading that file
        // first, the state could not be built from the world.
        lilv_world_load_resource(world, preset);
        LilvState* state = lilv_state_new_from_world(world, &map, preset);
        lilv_node_free(preset);
        ASSERT_NE(state, nullptr) << uri;
        const SynthProgram& factory = FactoryBank[static_cast<size_t>(program)];
        char label[48];
        std::snprintf(label, sizeof label, "%02d %s", program, factory.name);
        EXPECT_STREQ(lilv_state_get_label(state), label) << uri;
        // collectPortValue only adds or overwrites, so values left from the previous program would
        // hide a port missing from this one.
        values.bySymbol.clear();
        lilv_state_emit_port_values(state, &collectPortValue, &values);
        // The count together with the lookups below shows that the preset sets exactly the
        // parameter ports, with none missing and none extra.
        EXPECT_EQ(values.bySymbol.size(), static_cast<size_t>(kNumParameters)) << uri;
        for (int32_t i = 0; i < kNumParameters; ++i) {
            const auto found = values.bySymbol.find(symbolOf(i));
            ASSERT_NE(found, values.bySymbol.end()) << uri << " " << symbolOf(i);
            EXPECT_EQ(found->second, factory.values[i]) << uri << " " << symbolOf(i);
        }
        lilv_state_free(state);
    }
}

/// A node the test owns, freed with it.
struct Node {
    // Takes ownership, also of null, which lilv_node_free ignores. Copying is deleted because two
    // owners would free the node twice.
    explicit Node(LilvNode* owned) : node(owned) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() { lilv_node_free(node); }
    // Returns a copy, so it can be called on a temporary Node that is freed at the end of the same
    // expression. A missing node reads as an empty text.
    std::string text() const { return node != nullptr ? lilv_node_as_string(node) : ""; }
    LilvNode* node;
};

/// The choice a value selects, as the engine reads the parameter while it renders.
int32_t engineChoice(int32_t index, float value)
{
    // Held in a named object so that it lasts until the result has been computed; a temporary
    // would be gone before the conversion.
    const TruncationRounding rounding;
    // Switches are read by a function of their own, so a check with parameterChoice alone would
    // not follow the engine for them.
    return ParameterTable[static_cast<size_t>(index)].reading == ParameterReading::kSwitch
               ? switchPosition(value)
               : parameterChoice(index, value);
}

TEST_F(Lv2Bundle, PortsShowTheTitlesGroupsUnitsAndChoicesOfTheParameterTable)
{
    ASSERT_NE(plugin, nullptr);
    const Node enumeration(lilv_new_uri(world, LV2_CORE__enumeration));
    const Node notOnGui(lilv_new_uri(world, "http://lv2plug.in/ns/ext/port-props#notOnGUI"));
    const Node rangeSteps(lilv_new_uri(world, "http://lv2plug.in/ns/ext/port-props#rangeSteps"));
    const Node unit(lilv_new_uri(world, "http://lv2plug.in/ns/extensions/units#unit"));
    const Node coefficient(lilv_new_uri(world, "http://lv2plug.in/ns/extensions/units#coef"));
    const Node group(lilv_new_uri(world, "http://lv2plug.in/ns/ext/port-groups#group"));
    const Node label(lilv_new_uri(world, "http://www.w3.org/2000/01/rdf-schema#label"));
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const ParameterDescription& description = ParameterDescriptions[static_cast<size_t>(i)];
        SCOPED_TRACE(symbolOf(i));
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(i));
        EXPECT_EQ(Node(lilv_port_get_name(plugin, port)).text(), description.title);

        const Node portGroup(lilv_port_get(plugin, port, group.node));
        // The property and the group exclude each other: a port is marked as not on the GUI
        // exactly when its parameter has no group.
        EXPECT_EQ(lilv_port_has_property(plugin, port, notOnGui.node), description.group == ParameterGroup::kNone);
        if (description.group == ParameterGroup::kNone) {
            EXPECT_EQ(portGroup.node, nullptr);
        } else {
            ASSERT_NE(portGroup.node, nullptr);
            const ParameterGroupInfo& expected = ParameterGroups[static_cast<size_t>(description.group)];
            // A group's URI is the plug-in's URI, a # and the group's symbol.
            EXPECT_EQ(portGroup.text(), std::string(lv2::kPluginUri) + "#" + expected.symbol);
            // The title is a property of the group's node, not of the port, so it is looked up in
            // the world with the group as subject.
            EXPECT_EQ(Node(lilv_world_get(world, portGroup.node, label.node, nullptr)).text(), expected.title);
        }

        const Node portUnit(lilv_port_get(plugin, port, unit.node));
        // Holds both ways: a coefficient must be marked as one, and no other port may be. The next
        // check wants a unit present exactly when the table gives one.
        EXPECT_EQ(portUnit.node != nullptr && lilv_node_equals(portUnit.node, coefficient.node),
                  description.unit == ParameterUnit::kCoefficient);
        EXPECT_EQ(portUnit.node == nullptr, description.unit == ParameterUnit::kNone);

        // Every choice is a scale point with its words, at a value that selects that choice.
        const ChoiceLabels& choices = description.choices;
        EXPECT_EQ(lilv_port_has_property(plugin, port, enumeration.node), choices.count > 0);
        const Node steps(lilv_port_get(plugin, port, rangeSteps.node));
        // A missing rangeSteps counts as 0, which is what a parameter without choices has to show.
        EXPECT_EQ(steps.node != nullptr ? lilv_node_as_int(steps.node) : 0, choices.count);
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        // Keyed by label, so two scale points with the same words would collapse into one entry
        // and fail the size check.
        std::map<std::string, float> pointValues;
        LILV_FOREACH (scale_points, p, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, p);
            pointValues[lilv_node_as_string(lilv_scale_point_get_label(point))] =
                lilv_node_as_float(lilv_scale_point_get_value(point));
        }
        lilv_scale_points_free(points);
        EXPECT_EQ(pointValues.size(), static_cast<size_t>(choices.count));
        for (int32_t choice = 0; choice < choices.count; ++choice) {
            const auto found = pointValues.find(choices.labels[choice]);
            ASSERT_NE(found, pointValues.end()) << choices.labels[choice];
            // Two separate demands: the point has the table's value for this choice, and the
            // engine, reading that value, arrives at the same choice again.
            EXPECT_EQ(found->second, choiceValue(i, choice)) << choices.labels[choice];
            EXPECT_EQ(engineChoice(i, found->second), choice) << choices.labels[choice];
        }
    }
}

TEST_F(Lv2Bundle, NamesItsMakerAndItsVersion)
{
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(Node(lilv_plugin_get_author_name(plugin)).text(), "The Gorak developers");
    const Node release(lilv_new_uri(world, "http://usefulinc.com/ns/doap#release"));
    const Node revision(lilv_new_uri(world, "http://usefulinc.com/ns/doap#revision"));
    // The version is two steps away: the plug-in's release node first, then the revision of that
    // node. The assertion between them keeps a missing release from being used as a subject.
    const Node version(lilv_world_get(world, lilv_plugin_get_uri(plugin), release.node, nullptr));
    ASSERT_NE(version.node, nullptr);
    EXPECT_EQ(Node(lilv_world_get(world, version.node, revision.node, nullptr)).text(), GORAK_VERSION);
}

// The state is restored without its port values, so what it brings comes from the plug-in's
// values alone; the plug-in's own save then shows the program as the whole state keeps it.
TEST_F(Lv2Bundle, TheBinaryTakesAStateSavedBeforeEveryProgramWasKept)
{
    ASSERT_NE(plugin, nullptr);
    std::ifstream file(GORAK_LV2_OLD_STATE_PATH, std::ios::binary);
    // The braces make this a variable holding the whole file; with parentheses it could be parsed
    // as a function declaration.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LilvState* state = lilv_state_new_from_string(world, &map, text.c_str());
    ASSERT_NE(state, nullptr);
    // The ports of the state hold the same values as the plug-in's part of it.
    PresetValues saved{{}, map.map(map.handle, LV2_ATOM__Float)};
    // Collected before the state is freed, as the reference that the resaved program is compared
    // with at the end.
    lilv_state_emit_port_values(state, &collectPortValue, &saved);
    ASSERT_EQ(saved.bySymbol.size(), static_cast<size_t>(kNumParameters));
    LV2_Feature mapFeature{LV2_URID__map, &map};
    // LV2 ends a feature list with a null pointer. The same list serves instantiation, restore and
    // save, so the ids agree throughout.
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(plugin, 44100.0, features);
    ASSERT_NE(instance, nullptr);
    // The two nulls stand for the callback that would set port values and its data. The instance
    // has not been activated or run, so nothing but the restore has acted on it.
    lilv_state_restore(state, instance, nullptr, nullptr, 0, features);
    lilv_state_free(state);

    // Asked of the loaded binary itself, and null if it does not offer the state interface.
    const auto* interface =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    ASSERT_NE(interface, nullptr);
    SavedState resaved;
    EXPECT_EQ(interface->save(lilv_instance_get_handle(instance), &SavedState::store, &resaved, 0, features),
              LV2_STATE_SUCCESS);
    // The checks that follow read from resaved, so the instance is no longer needed.
    lilv_instance_free(instance);
    const auto found = resaved.values.find(map.map(map.handle, lv2::kBankUri));
    ASSERT_NE(found, resaved.values.end());
    BankState bank;
    ASSERT_TRUE(readState(found->second.bytes.data(), found->second.bytes.size(), bank).accepted);
    EXPECT_EQ(bank.currentProgram, 15);
    EXPECT_STREQ(bank.programs[15].name, "Saved Sound");
    EXPECT_EQ(bank.programs[15].values[RESONANCE12], 0.125f);
    EXPECT_EQ(bank.programs[15].values[DRIVE12], 0.5f);
    // Ties the saved program to the port values of the same state, which were not given to the
    // instance.
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(bank.programs[15].values[i], saved.bySymbol[symbolOf(i)]) << symbolOf(i);
    // Both neighbours of program 15 and two distant ones must equal the factory bank. memcmp
    // compares the whole struct, including the bytes of the name after its terminator.
    for (int32_t program : {0, 14, 16, 63})
        EXPECT_EQ(std::memcmp(&bank.programs[static_cast<size_t>(program)], &FactoryBank[static_cast<size_t>(program)],
                              sizeof(SynthProgram)),
                  0)
            << program;
}

}  // namespace
}  // namespace gorak::testing
