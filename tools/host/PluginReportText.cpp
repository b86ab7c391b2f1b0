/*
 * Presents a finished PluginReport in two forms: pluginReportJson builds a JSON tree and returns
 * it, and printPluginReport writes aligned text to standard output. Both only read the report and
 * ask the plug-in nothing, so they can run after it has been closed. The helpers above them turn
 * the repeated shapes, such as text answers, name lists and pins, into JSON or a single line of
 * text. The two forms are written out separately, so a new report field has to be added to each of
 * them by hand.
 */
#include "tools/host/PluginReportText.h"

#include "tools/host/VstNames.h"

#include <cstdio>

namespace gorak::host {

namespace {

// Keeps the exact number beside its readable form, so that a reader of the JSON need not turn the
// text back into a number.
JsonValue numberAndText(int64_t number, const std::string& text)
{
    JsonValue value = JsonValue::object();
    value.add("number", JsonValue::integer(number));
    value.add("text", JsonValue::string(text));
    return value;
}

// The result and the byte count go along with the text because the text alone cannot show them: a
// plug-in may answer 0 and still have written into the buffer, or the reverse.
JsonValue textAnswerJson(const TextAnswer& answer)
{
    JsonValue value = JsonValue::object();
    value.add("result", JsonValue::integer(answer.result));
    value.add("text", JsonValue::string(answer.text));
    value.add("bytesWritten", JsonValue::integer(static_cast<int64_t>(answer.bytesWritten)));
    return value;
}

// An empty list gives an empty array, so the key that holds it is present either way.
JsonValue namesJson(const std::vector<std::string>& names)
{
    JsonValue value = JsonValue::array();
    for (const std::string& name : names)
        value.append(JsonValue::string(name));
    return value;
}

JsonValue pinsJson(const std::vector<PinReport>& pins)
{
    JsonValue value = JsonValue::array();
    for (const PinReport& pin : pins) {
        // append() gives back a reference to the stored element, and the fields are added through
        // it. It is not used again after the next append.
        JsonValue& entry = value.append(JsonValue::object());
        entry.add("index", JsonValue::integer(pin.index));
        entry.add("result", JsonValue::integer(pin.result));
        // With an answer of 0 the plug-in has not described the pin, so label and flags are left
        // out instead of being shown as empty or zero. Readers of the JSON must expect these three
        // keys to be absent.
        if (pin.result != 0) {
            entry.add("label", JsonValue::string(pin.label));
            entry.add("flags", JsonValue::integer(pin.flags));
            entry.add("flagNames", namesJson(pinFlagNames(pin.flags)));
        }
        // Stays outside the condition, since bytes written together with an answer of 0 are worth
        // seeing.
        entry.add("bytesWritten", JsonValue::integer(static_cast<int64_t>(pin.bytesWritten)));
    }
    return value;
}

// Puts one space between names and none in front: "a" and "b" give "a b". An empty list gives "-",
// so that the line in the text report does not simply end.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "-" : text;
}

}  // namespace

// The reference each add() or append() returns is filled completely before the same parent gets
// its next child. Keep that order when adding fields, unless JsonValue is known to leave earlier
// references valid as it grows.
JsonValue pluginReportJson(const PluginReport& report)
{
    JsonValue root = JsonValue::object();
    root.add("entry", JsonValue::string(report.entryName));
    root.add("magic", numberAndText(report.magic, fourCharacterText(report.magic)));
    root.add("numPrograms", JsonValue::integer(report.numPrograms));
    root.add("numParams", JsonValue::integer(report.numParams));
    root.add("numInputs", JsonValue::integer(report.numInputs));
    root.add("numOutputs", JsonValue::integer(report.numOutputs));
    // Holds the raw number next to the names, so bits without a name are still visible in the
    // output.
    JsonValue& flags = root.add("flags", JsonValue::object());
    flags.add("number", JsonValue::integer(report.flags));
    flags.add("names", namesJson(effectFlagNames(report.flags)));
    root.add("uniqueID", numberAndText(report.uniqueID, fourCharacterText(report.uniqueID)));
    root.add("version", JsonValue::integer(report.version));
    root.add("initialDelay", JsonValue::integer(report.initialDelay));
    root.add("category", JsonValue::integer(report.category));
    root.add("vstVersion", JsonValue::integer(report.vstVersion));
    root.add("effectName", textAnswerJson(report.effectName));
    root.add("vendorString", textAnswerJson(report.vendorString));
    root.add("productString", textAnswerJson(report.productString));
    root.add("vendorVersion", JsonValue::integer(report.vendorVersion));
    root.add("tailSize", JsonValue::integer(report.tailSize));
    // The key differs from the field: this is initialProgram, a single value for the whole report,
    // while "current" in each program entry below is the answer after that program was selected.
    root.add("currentProgram", JsonValue::integer(report.initialProgram));

    JsonValue& parameters = root.add("parameters", JsonValue::array());
    for (const ParameterReport& parameter : report.parameters) {
        JsonValue& entry = parameters.append(JsonValue::object());
        entry.add("index", JsonValue::integer(parameter.index));
        // Only the texts of the three answers are written for a parameter; their results and byte
        // counts do not appear in the JSON.
        entry.add("name", JsonValue::string(parameter.name.text));
        entry.add("display", JsonValue::string(parameter.display.text));
        entry.add("label", JsonValue::string(parameter.label.text));
        entry.add("value", JsonValue::real(parameter.value));
        entry.add("automatable", JsonValue::integer(parameter.automatable));
    }
    JsonValue& programs = root.add("programs", JsonValue::array());
    for (const ProgramReport& program : report.programs) {
        JsonValue& entry = programs.append(JsonValue::object());
        entry.add("index", JsonValue::integer(program.index));
        // Two names are kept for each program because they come from two queries, one by index and
        // one after switching to it, and a plug-in may answer them differently.
        entry.add("indexedName", JsonValue::string(program.indexedName.text));
        entry.add("indexedResult", JsonValue::integer(program.indexedName.result));
        entry.add("indexedBytes", JsonValue::integer(static_cast<int64_t>(program.indexedName.bytesWritten)));
        entry.add("name", JsonValue::string(program.currentName.text));
        entry.add("nameBytes", JsonValue::integer(static_cast<int64_t>(program.currentName.bytesWritten)));
        // Comparing this with "index" shows whether the switch took effect: an entry with index 5
        // and current 0 means the plug-in stayed on program 0.
        entry.add("current", JsonValue::integer(program.currentProgram));
    }
    JsonValue& canDo = root.add("canDo", JsonValue::array());
    for (const CanDoAnswer& answer : report.canDo) {
        JsonValue& entry = canDo.append(JsonValue::object());
        entry.add("text", JsonValue::string(answer.text));
        entry.add("answer", JsonValue::integer(answer.answer));
    }
    root.add("outputs", pinsJson(report.outputs));
    root.add("inputs", pinsJson(report.inputs));
    JsonValue& editor = root.add("editor", JsonValue::object());
    // "asked" is always present, "result" only when the question was put, and "rect" only when a
    // rectangle came back, so a reader can tell no editor from an editor without a size.
    editor.add("asked", JsonValue::boolean(report.editor.asked));
    if (report.editor.asked) {
        editor.add("result", JsonValue::integer(report.editor.result));
        if (report.editor.rectGiven) {
            // Built as a separate object and added once it is complete, unlike the containers
            // above, which are added empty and filled through a reference.
            JsonValue rect = JsonValue::object();
            rect.add("top", JsonValue::integer(report.editor.top));
            rect.add("left", JsonValue::integer(report.editor.left));
            rect.add("bottom", JsonValue::integer(report.editor.bottom));
            rect.add("right", JsonValue::integer(report.editor.right));
            editor.add("rect", rect);
        }
    }
    root.add("faults", namesJson(report.faults));
    JsonValue& calls = root.add("hostCallbacks", JsonValue::array());
    for (const HostCall& call : report.hostCalls) {
        JsonValue& entry = calls.append(JsonValue::object());
        entry.add("phase", JsonValue::string(call.phase));
        entry.add("opcode", JsonValue::integer(call.opcode));
        // The name is derived from the opcode here; the number stays beside it as the exact value.
        entry.add("name", JsonValue::string(hostOpcodeName(call.opcode)));
        entry.add("index", JsonValue::integer(call.index));
        entry.add("value", JsonValue::integer(call.value));
        entry.add("opt", JsonValue::real(call.opt));
    }
    return root;
}

// Expects a report that has been collected already; path is only printed as the heading.
void printPluginReport(const std::string& path, const PluginReport& report)
{
    std::printf("%s (entry %s)\n", path.c_str(), report.entryName.c_str());
    std::printf("  magic          %s (%d)\n", fourCharacterText(report.magic).c_str(), report.magic);
    std::printf("  programs       %d\n", report.numPrograms);
    std::printf("  parameters     %d\n", report.numParams);
    std::printf("  inputs         %d\n", report.numInputs);
    std::printf("  outputs        %d\n", report.numOutputs);
    std::printf("  flags          %d: %s\n", report.flags, joined(effectFlagNames(report.flags)).c_str());
    std::printf("  unique ID      %s (%d)\n", fourCharacterText(report.uniqueID).c_str(), report.uniqueID);
    std::printf("  version        %d\n", report.version);
    std::printf("  initial delay  %d\n", report.initialDelay);
    // intptr_t is 32 bits wide in a 32-bit build and 64 in a 64-bit one. The cast gives printf the
    // width that %lld reads in both; the same holds for the other casts below.
    std::printf("  category       %lld\n", static_cast<long long>(report.category));
    std::printf("  VST version    %lld\n", static_cast<long long>(report.vstVersion));
    std::printf("  effect name    \"%s\"\n", report.effectName.text.c_str());
    std::printf("  vendor         \"%s\" (version %lld)\n", report.vendorString.text.c_str(),
                static_cast<long long>(report.vendorVersion));
    std::printf("  product        \"%s\"\n", report.productString.text.c_str());
    std::printf("  tail size      %lld\n", static_cast<long long>(report.tailSize));
    std::printf("  program        %lld\n", static_cast<long long>(report.initialProgram));

    std::printf("\nparameters (index, name, value, display, label):\n");
    // The quotes are joined to the name before printing so that the column width pads the quoted
    // text as a whole. The temporary strings live until the printf call has ended, so their
    // c_str() pointers stay valid.
    for (const ParameterReport& parameter : report.parameters)
        std::printf("  %3d  %-14s %-12s \"%s\" \"%s\"\n", parameter.index,
                    ("\"" + parameter.name.text + "\"").c_str(), floatText(parameter.value).c_str(),
                    parameter.display.text.c_str(), parameter.label.text.c_str());
    std::printf("\nprograms (index, indexed name, name when current):\n");
    // Prints "same" when both queries gave the same text, which leaves the programs whose names
    // differ easy to spot in a long list.
    for (const ProgramReport& program : report.programs)
        std::printf("  %3d  %-26s %s\n", program.index, ("\"" + program.indexedName.text + "\"").c_str(),
                    program.currentName.text == program.indexedName.text
                        ? "same"
                        : ("\"" + program.currentName.text + "\"").c_str());
    std::printf("\ncanDo:\n");
    for (const CanDoAnswer& answer : report.canDo)
        std::printf("  %-24s %lld\n", ("\"" + answer.text + "\"").c_str(), static_cast<long long>(answer.answer));
    // One lambda serves both directions. It shows a pin that answered 0 by its byte count alone,
    // following the same rule as pinsJson.
    const auto printPins = [](const char* title, const std::vector<PinReport>& pins) {
        std::printf("\n%s:\n", title);
        for (const PinReport& pin : pins) {
            if (pin.result != 0)
                std::printf("  %d  \"%s\" flags %d (%s)\n", pin.index, pin.label.c_str(), pin.flags,
                            joined(pinFlagNames(pin.flags)).c_str());
            else
                std::printf("  %d  answer 0, %zu bytes written\n", pin.index, pin.bytesWritten);
        }
    };
    printPins("output pins", report.outputs);
    printPins("input pins", report.inputs);
    if (report.editor.asked) {
        // The text gives the size, not the edges: left 10, right 650, top 0 and bottom 480 print
        // as 640 x 480. The four edges themselves are in the JSON.
        if (report.editor.rectGiven)
            std::printf("\neditor: %d x %d (answer %lld)\n", report.editor.right - report.editor.left,
                        report.editor.bottom - report.editor.top, static_cast<long long>(report.editor.result));
        else
            std::printf("\neditor: no rectangle (answer %lld)\n", static_cast<long long>(report.editor.result));
    } else {
        std::printf("\neditor: none\n");
    }
    std::printf("\nhost callbacks (phase, name, index, value):\n");
    // Leaves out the opt value of each call, which the JSON carries.
    for (const HostCall& call : report.hostCalls)
        std::printf("  %-8s %-28s %d %lld\n", call.phase.c_str(), hostOpcodeName(call.opcode).c_str(), call.index,
                    static_cast<long long>(call.value));
    // Without faults the heading itself ends in "none" and the loop prints nothing; otherwise each
    // fault gets a line of its own below it.
    std::printf("\nfaults:%s\n", report.faults.empty() ? " none" : "");
    for (const std::string& fault : report.faults)
        std::printf("  %s\n", fault.c_str());
}

}  // namespace gorak::host
