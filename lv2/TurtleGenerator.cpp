// Writes the LV2 bundle's Turtle files from the plug-in's own tables, so that the ports, their
// defaults and the presets can never drift from the parameters and the factory bank:
//
//     gorak-lv2-turtle OUTPUT_DIRECTORY MINOR_VERSION MICRO_VERSION VERSION
//
// manifest.ttl names the plug-in, its UI and the 64 presets; Gorak.ttl describes the plug-in (its
// maker and version) and the ports, with the titles, groups, units and choices of
// ParameterMetadata.h; presets.ttl holds each factory program's values, name and number.

#include "lv2/Lv2Names.h"
#include "plugin/FactoryBank.h"
#include "plugin/ParameterMetadata.h"
#include "plugin/Parameters.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace gorak;
using namespace gorak::lv2;

const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

/// The shortest decimal that reads back as exactly this float, always with a point or exponent
/// (a Turtle double or decimal, never an integer).
std::string floatLiteral(float value)
{
    // Nine significant digits bring back any finite float, so the loop finds a match there at the
    // latest. For 0.46f one digit gives 0.5, which differs, and two give 0.46, which reads back as
    // the same float.
    char text[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) == value)
            break;
    }
    std::string literal = text;
    // %g drops the point from whole numbers: 1.0f comes out as 1 and becomes 1.0, while 1e+10 is
    // already a Turtle double and stays as it is.
    if (literal.find_first_of(".eE") == std::string::npos)
        literal += ".0";
    return literal;
}

// Quotes text for Turtle, with a backslash before each quote and backslash. Other characters go
// through unchanged, so text must hold no line break, which this short form of literal does not
// allow.
std::string stringLiteral(const char* text)
{
    std::string literal = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\')
            literal += '\\';
        literal += *c;
    }
    return literal + "\"";
}

// Adds the brackets and escapes nothing, so text must already be a valid IRI. A bare file name is
// resolved relative to the document it stands in.
std::string uri(const std::string& text) { return "<" + text + ">"; }

/// The port symbol of a parameter: its name, or for the four unnamed ones UNUSED and the index.
std::string parameterSymbol(int32_t index)
{
    // The symbol ties a preset's value to its port, so pluginDescription and presets both take it
    // from here. Index 27 has an empty name and gives UNUSED27; the number keeps the symbols
    // distinct, as LV2 requires.
    const std::string name = parameterName(index);
    return name.empty() ? "UNUSED" + std::to_string(index) : name;
}

std::string twoDigits(int32_t number)
{
    char text[12];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

std::string presetUri(int32_t program) { return std::string(kPresetUriPrefix) + twoDigits(program); }

/// Hosts list presets by label, each in its own order (alphabetical, or none): the program number
/// in front, in two digits, keeps them in bank order. The program's name stays as it is.
std::string presetLabel(int32_t program)
{
    return stringLiteral((twoDigits(program) + " " + FactoryBank[static_cast<size_t>(program)].name).c_str());
}

std::string groupUri(ParameterGroup group)
{
    return uri(std::string(kPluginUri) + "#" + ParameterGroups[static_cast<size_t>(group)].symbol);
}

/// What a parameter's port says beyond its symbol: the range, the default (program 0's value),
/// the group, the unit and the choices. Each choice is a scale point at the value that selects
/// it. Stepped ports are enumerations with as many range steps as choices. None is lv2:toggled
/// or lv2:integer: a toggled port is on above 0, the two-way switches only from 0.5, and every
/// port holds the parameter's own 0..1 value, so no range of whole numbers fits.
std::string parameterPortDetails(int32_t index)
{
    const ParameterDescription& description = ParameterDescriptions[static_cast<size_t>(index)];
    std::string details = "        lv2:default " + floatLiteral(FactoryBank[0].values[index]) + " ;\n"
                          + "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0 ;\n";
    if (description.group == ParameterGroup::kNone)
        return details + "        lv2:portProperty pprop:notOnGUI ;\n";
    details += "        pg:group " + groupUri(description.group) + " ;\n";
    if (description.unit == ParameterUnit::kCoefficient)
        details += "        units:unit units:coef ;\n";
    const ChoiceLabels& choices = description.choices;
    if (choices.count > 0) {
        details += "        lv2:portProperty lv2:enumeration ;\n"
                   "        pprop:rangeSteps " + std::to_string(choices.count) + " ;\n";
        for (int32_t choice = 0; choice < choices.count; ++choice) {
            details += std::string(choice == 0 ? "        lv2:scalePoint " : "            ")
                       + "[ rdfs:label " + stringLiteral(choices.labels[choice]) + " ; rdf:value "
                       + floatLiteral(choiceValue(index, choice)) + " ]"
                       + (choice + 1 < choices.count ? " ,\n" : " ;\n");
        }
    }
    return details;
}

std::string manifest()
{
    std::ostringstream out;
    out << kPrefixes;
    out << uri(kPluginUri) << "\n    a lv2:Plugin , lv2:InstrumentPlugin ;\n"
        << "    lv2:binary " << uri(kBinaryFile) << " ;\n"
        << "    rdfs:seeAlso <Gorak.ttl> .\n\n";
    out << uri(kUiUri) << "\n    a ui:X11UI ;\n"
        << "    ui:binary " << uri(kUiBinaryFile) << " ;\n"
        << "    rdfs:seeAlso <Gorak.ttl> .\n";
    for (int32_t program = 0; program < kNumPrograms; ++program) {
        out << "\n" << uri(presetUri(program)) << "\n    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(kPluginUri) << " ;\n"
            << "    rdfs:label " << presetLabel(program) << " ;\n"
            << "    rdfs:seeAlso <presets.ttl> .\n";
    }
    return out.str();
}

// Writes one port of any kind, audio and atom ports included, and stops after the closing bracket:
// the caller adds the semicolon or full stop. Each line of extra must end in a semicolon, which
// Turtle allows before the bracket; extra may be empty.
void controlPort(std::ostringstream& out, uint32_t index, const std::string& kind, const std::string& symbol,
                 const std::string& name, const std::string& extra)
{
    out << "    lv2:port [\n        a " << kind << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << stringLiteral(symbol.c_str()) << " ;\n"
        << "        lv2:name " << stringLiteral(name.c_str()) << " ;\n"
        << extra << "    ]";
}

std::string pluginDescription(const char* minorVersion, const char* microVersion, const char* version)
{
    std::ostringstream out;
    out << kPrefixes;
    // A DOAP project too, the subject of its maintainer and its release.
    out << uri(kPluginUri) << "\n"
        << "    a lv2:Plugin , lv2:InstrumentPlugin , doap:Project ;\n"
        << "    doap:name \"Gorak\" ;\n"
        << "    doap:maintainer [\n        a foaf:Person ;\n        foaf:name \"The Gorak developers\"\n    ] ;\n"
        << "    doap:release [\n        a doap:Version ;\n        doap:revision " << stringLiteral(version)
        << "\n    ] ;\n"
        << "    rdfs:comment \"A monophonic synthesizer: two voice sections of two oscillators, resonant "
           "filters, drive, a tempo-synced delay and a reverb.\" ;\n"
        << "    lv2:minorVersion " << minorVersion << " ;\n"
        << "    lv2:microVersion " << microVersion << " ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , log:log ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui " << uri(kUiUri) << " ;\n";
    for (int32_t i = 0; i < kNumParameters; ++i) {
        controlPort(out, static_cast<uint32_t>(i), "lv2:InputPort , lv2:ControlPort", parameterSymbol(i),
                    ParameterDescriptions[static_cast<size_t>(i)].title, parameterPortDetails(i));
        out << " ;\n";
    }
    controlPort(out, kEventsInPort, "lv2:InputPort , atom:AtomPort", "events", "Events",
                "        atom:bufferType atom:Sequence ;\n"
                "        atom:supports midi:MidiEvent , time:Position , patch:Message ;\n"
                "        lv2:designation lv2:control ;\n");
    out << " ;\n";
    controlPort(out, kLeftOutPort, "lv2:OutputPort , lv2:AudioPort", "out_left", "Left", "");
    out << " ;\n";
    controlPort(out, kRightOutPort, "lv2:OutputPort , lv2:AudioPort", "out_right", "Right", "");
    out << " ;\n";
    const std::string meterRange = "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0 ;\n";
    controlPort(out, kLeftMeterPort, "lv2:OutputPort , lv2:ControlPort", "meter_left", "Left level", meterRange);
    out << " ;\n";
    controlPort(out, kRightMeterPort, "lv2:OutputPort , lv2:ControlPort", "meter_right", "Right level", meterRange);
    out << " ;\n";
    controlPort(out, kNotifyPort, "lv2:OutputPort , atom:AtomPort", "notify", "Notify",
                "        atom:bufferType atom:Sequence ;\n"
                "        atom:supports patch:Message ;\n"
                "        lv2:designation lv2:control ;\n"
                "        rsz:minimumSize 4096 ;\n");
    out << " .\n\n";

    // The properties of the plug-in's state and messages.
    const char* properties[][3] = {{kProgramUri, "program", "atom:Int"},
                                   {kProgramNameUri, "program name", "atom:String"},
                                   {kValuesUri, "parameter values", "atom:Vector"},
                                   {kBankUri, "every program", "atom:Chunk"}};
    for (const auto& property : properties) {
        out << uri(property[0]) << "\n    a rdf:Property ;\n    rdfs:label \"" << property[1] << "\" ;\n"
            << "    rdfs:range " << property[2] << " .\n\n";
    }
    out << uri(kProgramStateUri) << "\n    a rdfs:Class ;\n    rdfs:label \"program state\" .\n\n";

    // The parts of the panel, as port groups.
    for (size_t g = 0; g < ParameterGroups.size(); ++g) {
        const ParameterGroupInfo& group = ParameterGroups[g];
        out << groupUri(static_cast<ParameterGroup>(g)) << "\n    a pg:InputGroup ;\n"
            << "    lv2:symbol " << stringLiteral(group.symbol) << " ;\n"
            << "    lv2:name " << stringLiteral(group.title) << " ;\n"
            << "    rdfs:label " << stringLiteral(group.title) << " .\n\n";
    }

    out << uri(kUiUri) << "\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:requiredFeature urid:map , ui:parent , ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n";
    const char* notifications[][2] = {{"meter_left", "ui:floatProtocol"},
                                      {"meter_right", "ui:floatProtocol"},
                                      {"notify", "atom:eventTransfer"}};
    for (size_t i = 0; i < 3; ++i) {
        out << "    ui:portNotification [\n"
            << "        ui:plugin " << uri(kPluginUri) << " ;\n"
            << "        lv2:symbol \"" << notifications[i][0] << "\" ;\n"
            << "        ui:protocol " << notifications[i][1] << "\n    ]" << (i < 2 ? " ;\n" : " .\n");
    }
    return out.str();
}

std::string presets()
{
    std::ostringstream out;
    out << kPrefixes;
    for (int32_t program = 0; program < kNumPrograms; ++program) {
        const SynthProgram& record = FactoryBank[static_cast<size_t>(program)];
        out << uri(presetUri(program)) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(kPluginUri) << " ;\n"
            << "    rdfs:label " << presetLabel(program) << " ;\n"
            << "    state:state [\n"
            << "        " << uri(kProgramUri) << " \"" << program << "\"^^xsd:int ;\n"
            << "        " << uri(kProgramNameUri) << " " << stringLiteral(record.name) << "\n"
            << "    ] ;\n";
        for (int32_t i = 0; i < kNumParameters; ++i) {
            out << (i == 0 ? "    lv2:port " : "        ") << "[ lv2:symbol " << stringLiteral(parameterSymbol(i).c_str())
                << " ; pset:value " << floatLiteral(record.values[i]) << " ]"
                << (i + 1 < kNumParameters ? " ,\n" : " .\n\n");
        }
    }
    return out.str();
}

bool writeFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps the line ends as written on every platform. The directory must exist
    // already, since opening a file does not create it.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a full disk shows up in the test below; a failed open is
    // caught there as well.
    file.close();
    if (!file) {
        std::fprintf(stderr, "gorak-lv2-turtle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: gorak-lv2-turtle OUTPUT_DIRECTORY MINOR_VERSION MICRO_VERSION VERSION\n");
        return 2;
    }
    const std::string directory = argv[1];
    const bool written = writeFile(directory + "/manifest.ttl", manifest())
                         && writeFile(directory + "/Gorak.ttl", pluginDescription(argv[2], argv[3], argv[4]))
                         && writeFile(directory + "/presets.ttl", presets());
    return written ? 0 : 1;
}
