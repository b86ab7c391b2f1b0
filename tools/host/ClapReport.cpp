/*
 * Questions a library's first plug-in through a live ClapInstance and gathers the answers in one
 * ClapReport, which is then written out as JSON or as console text. collectClapReport owns the
 * order: descriptor and extension list, ports, parameters, programs, state, editor, then the
 * plug-in's destruction, and last the host's own records. Breaches the scan notices go into the
 * report's faults and the scan goes on; only a plug-in that cannot be made ends it with an error.
 * The two writers work from the finished report and need no plug-in any more.
 */
#include "tools/host/ClapReport.h"

#include "tools/host/MarkedBuffer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace gorak::host {

namespace {

/// The extensions a host asks a plug-in for, in the order the report lists them.
constexpr const char* kAskedExtensions[] = {
    clap::EXT_AUDIO_PORTS, clap::EXT_NOTE_PORTS,       clap::EXT_PARAMS,
    clap::EXT_STATE,       clap::EXT_GUI,              clap::EXT_TIMER_SUPPORT,
    clap::EXT_POSIX_FD_SUPPORT, kClapProgramListExtension,
};

/// How near the value a text must read back: a text that shows two decimals is within half of the
/// last of them.
constexpr double kTextReadBack = 0.00501;

/// A small capacity for value_to_text, to see that a plug-in keeps within the one it is given.
constexpr uint32_t kSmallTextCapacity = 8;

// The place in the array is the bit number, so the order must follow CLAP's parameter flags: 0x21
// has bits 0 and 5 set and reads as stepped, automatable. A name put in the middle would rename
// every flag after it.
const char* const kParameterFlagNames[] = {
    "stepped", "periodic", "hidden", "readonly", "bypass", "automatable", "automatable per note id",
    "automatable per key", "automatable per channel", "automatable per port", "modulatable",
    "modulatable per note id", "modulatable per key", "modulatable per channel", "modulatable per port",
    "requires process",
};

const char* const kDialectNames[] = {"clap", "midi", "midi-mpe", "midi2"};

// Turns a bit mask into names, lowest bit first. N is taken from the array, and a set bit past its
// end is kept as a number instead of being dropped: note dialects 0x12 become midi and bit 4.
template <size_t N>
std::vector<std::string> flagNames(uint32_t flags, const char* const (&names)[N])
{
    std::vector<std::string> list;
    for (size_t bit = 0; bit < 32; ++bit)
        if (flags & (1u << bit))
            list.push_back(bit < N ? names[bit] : "bit " + std::to_string(bit));
    return list;
}

std::string versionText(const clap::version_t& version)
{
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.revision);
}

// Descriptor strings may be null, and building a std::string from a null pointer is undefined
// behaviour; here a null becomes an empty string.
std::string text(const char* field)
{
    return field != nullptr ? field : "";
}

/// Every port of one kind in one direction: get for each index below the count, described by
/// describe(info, port) into ports.
template <class Extension, class Info, class Describe>
void askPortsOf(const clap::plugin_t* plugin, const Extension* extension, bool input, const char* kind,
                std::vector<ClapPortReport>& ports, std::vector<std::string>& faults, Describe&& describe)
{
    // A null extension ends the loop before count is called, so a plug-in without these ports just
    // leaves the list empty.
    for (uint32_t i = 0; extension != nullptr && i < extension->count(plugin, input); ++i) {
        Info info{};
        // Refusing an index below the plug-in's own count is a fault, but the ports after it are
        // still asked. The port list can then be shorter than the count.
        if (!extension->get(plugin, i, input, &info)) {
            faults.push_back(std::string(kind) + " port " + std::to_string(i) + ": get refused within the count");
            continue;
        }
        ClapPortReport port;
        port.id = info.id;
        // The name is a fixed array: strnlen stops at its end if the plug-in filled it without a
        // terminating zero.
        port.name = std::string(info.name, strnlen(info.name, sizeof info.name));
        describe(info, port);
        ports.push_back(port);
    }
}

// Asks the audio and note ports of each direction through one template; the lambdas add what
// differs between the two kinds. Fields of the other kind keep their zero or empty defaults, which
// is why portsJson must be told which kind it writes.
void askPorts(const ClapInstance& instance, ClapReport& report)
{
    for (bool input : {true, false}) {
        askPortsOf<clap::plugin_audio_ports_t, clap::audio_port_info_t>(
            instance.plugin(), instance.audioPorts, input, "audio", input ? report.audioInputs : report.audioOutputs,
            report.faults, [](const clap::audio_port_info_t& info, ClapPortReport& port) {
                port.flags = info.flags;
                port.channels = info.channel_count;
                port.portType = text(info.port_type);
                port.inPlacePair = info.in_place_pair;
            });
        askPortsOf<clap::plugin_note_ports_t, clap::note_port_info_t>(
            instance.plugin(), instance.notePorts, input, "note", input ? report.noteInputs : report.noteOutputs,
            report.faults, [](const clap::note_port_info_t& info, ClapPortReport& port) {
                port.supportedDialects = info.supported_dialects;
                port.preferredDialect = info.preferred_dialect;
            });
    }
}

/// value_to_text with a buffer larger than the capacity it names: nothing may land past it.
void checkTextCapacity(const ClapInstance& instance, const ClapParameter& parameter, double value,
                       std::vector<std::string>& faults)
{
    // The plug-in is told 8 bytes but the memory is 64, so an overrun within that size lands in
    // this buffer, where it can be counted, and not on the stack beyond it.
    MarkedBuffer<64> buffer;
    if (!instance.params->value_to_text(instance.plugin(), parameter.id, value, buffer.data(), kSmallTextCapacity))
        return;
    // An overrun is reported by itself; the terminating zero is looked for only when the writing
    // stayed inside. For the text -12.50 dB, nine characters, writing it whole takes 10 bytes and
    // is a fault, while seven characters and a zero fill the 8 exactly and pass.
    if (buffer.bytesWritten() > kSmallTextCapacity)
        faults.push_back("parameter " + std::to_string(parameter.id) + ": value_to_text wrote "
                         + std::to_string(buffer.bytesWritten()) + " bytes into a capacity of "
                         + std::to_string(kSmallTextCapacity));
    else if (std::memchr(buffer.data(), '\0', kSmallTextCapacity) == nullptr)
        faults.push_back("parameter " + std::to_string(parameter.id) + ": value_to_text left no terminating zero");
}

// Each parameter is asked for its value, then the text of that value, then the value of that text;
// each answer is tried only when the one before it was given. The step texts and the capacity
// check run whether or not that chain held.
void askParameters(const ClapInstance& instance, ClapReport& report)
{
    for (const ClapParameter& info : instance.parameters()) {
        ClapParameterReport parameter;
        parameter.info = info;
        parameter.valueGiven = instance.value(info.id, parameter.value);
        if (parameter.valueGiven && instance.valueText(info.id, parameter.value, parameter.valueText)) {
            double back = 0.0;
            // The allowance grows with the parameter's range. For 0 to 1 it is 0.00501, so 0.333
            // shown as 0.33 reads back; for 0 to 100 it is 0.501, so 33.3 shown as 33 does too.
            // The plain equality accepts an exact answer whatever the range is.
            parameter.textReadsBack = instance.textValue(info.id, parameter.valueText, back)
                                      && (back == parameter.value
                                          || std::fabs(back - parameter.value) <= kTextReadBack * (info.maximum - info.minimum));
        }
        // A range up to 256 wide gives at most 257 texts, which bounds the calls and the report;
        // wider stepped parameters get no step texts. Only whole values are asked: a minimum of
        // 0.5 starts at 1, and 0 to 3 gives four texts.
        if ((info.flags & clap::PARAM_IS_STEPPED) && info.maximum - info.minimum <= 256) {
            for (double step = std::ceil(info.minimum); step <= info.maximum; step += 1.0) {
                std::string stepText;
                // A text is stored even if the plug-in refuses one, so that entry i stands for the
                // first whole value plus i.
                instance.valueText(info.id, step, stepText);
                parameter.stepTexts.push_back(stepText);
            }
        }
        checkTextCapacity(instance, info, parameter.value, report.faults);
        report.parameters.push_back(parameter);
    }
}

// Fills in the editor's part of the report; without clap.gui the defaults remain, which read as no
// editor. Size and resizability are asked between create and destroy, since CLAP answers them for
// a created editor, and destroy must come before the plug-in itself goes.
void askEditor(ClapInstance& instance, ClapReport& report)
{
    if (instance.gui == nullptr)
        return;
    const clap::plugin_t* plugin = instance.plugin();
    report.editorEmbeds = instance.gui->is_api_supported(plugin, ClapInstance::windowApi(), false);
    report.editorFloats = instance.gui->is_api_supported(plugin, ClapInstance::windowApi(), true);
    // The size comes from a created editor; a scan makes one without a window or a display.
    if (report.editorEmbeds && instance.gui->create(plugin, ClapInstance::windowApi(), false)) {
        instance.gui->get_size(plugin, &report.editorWidth, &report.editorHeight);
        report.editorResizable = instance.gui->can_resize(plugin);
        instance.gui->destroy(plugin);
    }
}

JsonValue namesJson(const std::vector<std::string>& names)
{
    JsonValue value = JsonValue::array();
    for (const std::string& name : names)
        value.append(JsonValue::string(name));
    return value;
}

JsonValue portsJson(const std::vector<ClapPortReport>& ports, bool audio)
{
    JsonValue value = JsonValue::array();
    for (const ClapPortReport& port : ports) {
        JsonValue& entry = value.append(JsonValue::object());
        entry.add("id", JsonValue::integer(port.id));
        entry.add("name", JsonValue::string(port.name));
        if (audio) {
            entry.add("flags", JsonValue::integer(port.flags));
            entry.add("channels", JsonValue::integer(port.channels));
            entry.add("portType", JsonValue::string(port.portType));
            entry.add("inPlacePair", JsonValue::integer(port.inPlacePair));
        } else {
            entry.add("supportedDialects", namesJson(flagNames(port.supportedDialects, kDialectNames)));
            entry.add("preferredDialect", namesJson(flagNames(port.preferredDialect, kDialectNames)));
        }
    }
    return value;
}

}  // namespace

bool collectClapReport(const ClapLibrary& library, ClapReport& report, std::string& error)
{
    report = ClapReport{};
    report.entryVersion = library.entry->clap_version;
    report.pluginCount = library.factory->get_plugin_count(library.factory);
    // Declared before the instance, which keeps a reference to it, so on every return the plug-in
    // is destroyed first.
    ClapHost host;
    // Index 0 only, however many plug-ins the factory counts. The entry's version and the count
    // are already in the report if this fails.
    std::unique_ptr<ClapInstance> instance = ClapInstance::create(library, host, 0, error);
    if (instance == nullptr)
        return false;
    const clap::plugin_descriptor_t& descriptor = *instance->descriptor();
    report.pluginVersion = descriptor.clap_version;
    report.id = text(descriptor.id);
    report.name = text(descriptor.name);
    report.vendor = text(descriptor.vendor);
    report.url = text(descriptor.url);
    report.manualUrl = text(descriptor.manual_url);
    report.supportUrl = text(descriptor.support_url);
    report.version = text(descriptor.version);
    report.description = text(descriptor.description);
    for (const char* const* feature = descriptor.features; feature != nullptr && *feature != nullptr; ++feature)
        report.features.push_back(*feature);
    for (const char* id : kAskedExtensions)
        if (instance->plugin()->get_extension(instance->plugin(), id) != nullptr)
            report.extensions.push_back(id);

    askPorts(*instance, report);
    askParameters(*instance, report);
    for (int32_t i = 0; i < instance->programCount(); ++i)
        report.programs.push_back(instance->programName(i));
    report.currentProgram = instance->currentProgram();
    std::vector<uint8_t> state;
    // stateBytes keeps -1 when saving fails, which sets it apart from a saved state of 0 bytes.
    if (instance->saveState(state))
        report.stateBytes = static_cast<int64_t>(state.size());
    askEditor(*instance, report);

    // Destroyed by hand before the host is read, so that the tally and the thread faults include
    // what the plug-in did while shutting down.
    instance.reset();
    report.hostCalls = host.tally();
    for (const std::string& fault : host.threadFaults())
        report.faults.push_back(fault);
    return true;
}

// Builds the tree in a fixed key order. The references to child objects point into root, so each
// child is filled completely before the next one is added to root.
JsonValue clapReportJson(const ClapReport& report)
{
    JsonValue root = JsonValue::object();
    root.add("format", JsonValue::string("CLAP"));
    root.add("entryVersion", JsonValue::string(versionText(report.entryVersion)));
    root.add("pluginCount", JsonValue::integer(report.pluginCount));
    JsonValue& descriptor = root.add("descriptor", JsonValue::object());
    descriptor.add("clapVersion", JsonValue::string(versionText(report.pluginVersion)));
    descriptor.add("id", JsonValue::string(report.id));
    descriptor.add("name", JsonValue::string(report.name));
    descriptor.add("vendor", JsonValue::string(report.vendor));
    descriptor.add("url", JsonValue::string(report.url));
    descriptor.add("manualUrl", JsonValue::string(report.manualUrl));
    descriptor.add("supportUrl", JsonValue::string(report.supportUrl));
    descriptor.add("version", JsonValue::string(report.version));
    descriptor.add("description", JsonValue::string(report.description));
    descriptor.add("features", namesJson(report.features));
    // POSIX file descriptors are Linux's alone: the JSON leaves them out, to read alike everywhere.
    JsonValue& extensions = root.add("extensions", JsonValue::array());
    for (const std::string& extension : report.extensions)
        if (extension != clap::EXT_POSIX_FD_SUPPORT)
            extensions.append(JsonValue::string(extension));
    root.add("audioInputs", portsJson(report.audioInputs, true));
    root.add("audioOutputs", portsJson(report.audioOutputs, true));
    root.add("noteInputs", portsJson(report.noteInputs, false));
    root.add("noteOutputs", portsJson(report.noteOutputs, false));
    JsonValue& parameters = root.add("parameters", JsonValue::array());
    for (const ClapParameterReport& parameter : report.parameters) {
        JsonValue& entry = parameters.append(JsonValue::object());
        entry.add("id", JsonValue::integer(parameter.info.id));
        entry.add("name", JsonValue::string(parameter.info.name));
        entry.add("module", JsonValue::string(parameter.info.module));
        entry.add("flags", namesJson(flagNames(parameter.info.flags, kParameterFlagNames)));
        entry.add("min", JsonValue::fixed(parameter.info.minimum, 6));
        entry.add("max", JsonValue::fixed(parameter.info.maximum, 6));
        entry.add("default", JsonValue::fixed(parameter.info.defaultValue, 6));
        // A refused value is written as the string none, so it cannot be taken for a real 0.
        entry.add("value", parameter.valueGiven ? JsonValue::fixed(parameter.value, 6) : JsonValue::string("none"));
        entry.add("text", JsonValue::string(parameter.valueText));
        entry.add("textReadsBack", JsonValue::boolean(parameter.textReadsBack));
        if (!parameter.stepTexts.empty())
            entry.add("steps", namesJson(parameter.stepTexts));
    }
    root.add("programs", namesJson(report.programs));
    root.add("currentProgram", JsonValue::integer(report.currentProgram));
    root.add("stateBytes", JsonValue::integer(report.stateBytes));
    JsonValue& editor = root.add("editor", JsonValue::object());
    editor.add("embeds", JsonValue::boolean(report.editorEmbeds));
    editor.add("floats", JsonValue::boolean(report.editorFloats));
    editor.add("width", JsonValue::integer(report.editorWidth));
    editor.add("height", JsonValue::integer(report.editorHeight));
    editor.add("resizable", JsonValue::boolean(report.editorResizable));
    root.add("hostCalls", JsonValue::string(report.hostCalls));
    root.add("faults", namesJson(report.faults));
    return root;
}

// The console form leaves out some of what the JSON holds, such as the URLs, the flag names and
// the text read-back. On the other hand it names the path and keeps POSIX descriptor support in
// the extension list, which the JSON omits.
void printClapReport(const std::string& path, const ClapReport& report)
{
    std::printf("%s: CLAP %s, %u plug-in%s\n", path.c_str(), versionText(report.entryVersion).c_str(),
                report.pluginCount, report.pluginCount == 1 ? "" : "s");
    std::printf("  \"%s\" (%s) by \"%s\", version %s, CLAP %s\n", report.name.c_str(), report.id.c_str(),
                report.vendor.c_str(), report.version.c_str(), versionText(report.pluginVersion).c_str());
    if (!report.description.empty())
        std::printf("  %s\n", report.description.c_str());
    std::string features;
    for (const std::string& feature : report.features)
        features += (features.empty() ? "" : " ") + feature;
    std::printf("  features: %s\n", features.empty() ? "-" : features.c_str());
    std::string extensions;
    for (const std::string& extension : report.extensions)
        extensions += (extensions.empty() ? "" : " ") + extension;
    std::printf("  extensions: %s\n", extensions.empty() ? "-" : extensions.c_str());
    for (const auto& [ports, kind] : {std::pair{&report.audioInputs, "audio input"},
                                      std::pair{&report.audioOutputs, "audio output"}})
        for (const ClapPortReport& port : *ports)
            std::printf("  %s %u \"%s\": %u channels, %s%s\n", kind, port.id, port.name.c_str(), port.channels,
                        port.portType.empty() ? "no type" : port.portType.c_str(),
                        (port.flags & clap::AUDIO_PORT_IS_MAIN) ? ", main" : "");
    for (const auto& [ports, kind] : {std::pair{&report.noteInputs, "note input"},
                                      std::pair{&report.noteOutputs, "note output"}}) {
        for (const ClapPortReport& port : *ports) {
            std::string dialects;
            for (const std::string& dialect : flagNames(port.supportedDialects, kDialectNames))
                dialects += (dialects.empty() ? "" : " ") + dialect;
            std::printf("  %s %u \"%s\": %s\n", kind, port.id, port.name.c_str(), dialects.c_str());
        }
    }
    std::printf("  %zu parameters:\n", report.parameters.size());
    for (const ClapParameterReport& parameter : report.parameters) {
        const ClapParameter& info = parameter.info;
        std::printf("    %3u  %-28s %-22s %g..%g, %s%s\n", info.id, info.name.c_str(),
                    info.module.empty() ? "-" : info.module.c_str(), info.minimum, info.maximum,
                    parameter.valueText.c_str(), (info.flags & clap::PARAM_IS_STEPPED) ? " (stepped)" : "");
    }
    std::printf("  %zu programs", report.programs.size());
    // The current program is the plug-in's own word: -1 or a number past the list would index
    // outside it, so then only the count is printed.
    if (report.currentProgram >= 0 && static_cast<size_t>(report.currentProgram) < report.programs.size())
        std::printf(", current %d \"%s\"", report.currentProgram,
                    report.programs[static_cast<size_t>(report.currentProgram)].c_str());
    std::printf("\n");
    for (size_t i = 0; i < report.programs.size(); ++i)
        std::printf("    %3zu  %s\n", i, report.programs[i].c_str());
    if (report.stateBytes >= 0)
        std::printf("  state: %lld bytes\n", static_cast<long long>(report.stateBytes));
    // Only embedding counts here: an editor that merely floats prints as none, and the floats
    // entry in the JSON tells the difference.
    if (report.editorEmbeds)
        std::printf("  editor: %u x %u, embedded in %s windows%s\n", report.editorWidth, report.editorHeight,
                    ClapInstance::windowApi(), report.editorResizable ? ", resizable" : "");
    else
        std::printf("  editor: none for %s windows\n", ClapInstance::windowApi());
    std::printf("  host calls: %s\n", report.hostCalls.empty() ? "-" : report.hostCalls.c_str());
    for (const std::string& fault : report.faults)
        std::printf("  fault: %s\n", fault.c_str());
}

}  // namespace gorak::host
