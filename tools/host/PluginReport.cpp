/*
 * Questions one plug-in object and gathers its answers in a report, from creating the object to
 * closing it. collectPluginReport fixes the order of the stages, and the ask functions send the
 * dispatcher calls and store what comes back. Texts and pin records are received in marked
 * buffers, so that excess or unterminated writing turns into a line in the report's faults instead
 * of stopping the run. A HostContext is active for the whole time and collects the calls the
 * plug-in makes to the host.
 */
#include "tools/host/PluginReport.h"

#include "tools/host/MarkedBuffer.h"
#include "tools/host/PluginInstance.h"

#include <algorithm>
#include <cstring>

namespace gorak::host {

// Besides the usual names the list holds one in capitals and one with a trailing space, which show
// whether the plug-in compares the text exactly.
const std::vector<std::string> kCanDoQuestions = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstMidiEvent",
    "sendVstEvents", "receiveVstSysexEvent", "offline", "bypass", "midiProgramNames",
    "0in2out", "plugAsChannelInsert", "RECEIVEVSTEVENTS", "receiveVstEvents ", ""};

namespace {

/// Buffers as large as the most generous hosts give.
constexpr size_t kHostTextBytes = 256;

/// What a plug-in may write before it overruns the smallest buffers hosts really give: 24 bytes
/// for program names (kVstMaxProgNameLen), 64 for parameter texts and names.
constexpr size_t kProgramNameLimit = vst::kVstMaxProgNameLen;
constexpr size_t kTextLimit = 64;

/// Outputs and inputs are asked up to this many beyond the counts the plug-in reports, and no
/// more than kMostPinsAsked in all.
constexpr int32_t kPinsBeyondCount = 1;
constexpr int32_t kMostPinsAsked = 65;

// The buffer is larger than the limits checkText applies, so a text of 100 bytes still fits and
// can be measured and reported. The dispatcher's return value is kept beside the text, because the
// two can disagree.
TextAnswer askText(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value = 0)
{
    MarkedBuffer<kHostTextBytes> buffer;
    TextAnswer answer;
    answer.result = dispatch(effect, opcode, index, value, buffer.data());
    answer.text = buffer.text();
    answer.bytesWritten = buffer.bytesWritten();
    answer.terminated = buffer.terminated();
    return answer;
}

// The two checks are independent, so one answer can add two faults. A byte count equal to the
// limit passes.
void checkText(const TextAnswer& answer, size_t limit, const std::string& what,
               std::vector<std::string>& faults)
{
    if (answer.bytesWritten > limit)
        faults.push_back(what + ": " + std::to_string(answer.bytesWritten) + " bytes written, hosts may give "
                         + std::to_string(limit));
    if (!answer.terminated)
        faults.push_back(what + ": text without a terminating zero");
}

PinReport askPin(vst::AEffect* effect, int32_t opcode, int32_t index)
{
    // Exactly one pin record long, which the assertion below ties to the structure that is copied
    // out.
    MarkedBuffer<sizeof(vst::VstPinProperties)> buffer;
    PinReport pin;
    pin.index = index;
    pin.result = dispatch(effect, opcode, index, 0, buffer.data());
    pin.bytesWritten = buffer.bytesWritten();
    // After an answer of 0 the label and flags keep their defaults, but the byte count is stored
    // either way so that askPins can compare the two.
    if (pin.result != 0) {
        vst::VstPinProperties properties;
        static_assert(sizeof properties == sizeof buffer.bytes);
        // Copying the bytes into a real structure avoids reading a byte array through a pointer of
        // another type.
        memcpy(&properties, buffer.data(), sizeof properties);
        pin.label = buffer.text();
        pin.flags = properties.flags;
    }
    return pin;
}

void askPins(vst::AEffect* effect, int32_t opcode, int32_t count, const std::string& what,
             std::vector<PinReport>& pins, std::vector<std::string>& faults)
{
    // With 2 outputs the indexes 0, 1 and 2 are asked, the last to see how the plug-in treats a
    // pin it does not have. With 100 the limit of 65 applies, and a negative count still asks
    // index 0.
    const int32_t asked = count < 0 ? kPinsBeyondCount : std::min(count + kPinsBeyondCount, kMostPinsAsked);
    for (int32_t i = 0; i < asked; ++i) {
        pins.push_back(askPin(effect, opcode, i));
        // An answer of 0 says there is no such pin, so bytes written along with it contradict the
        // answer.
        if (pins.back().result == 0 && pins.back().bytesWritten > 0)
            faults.push_back(what + " " + std::to_string(i) + ": record written but the answer is 0");
    }
}

void askParameters(vst::AEffect* effect, PluginReport& report)
{
    for (int32_t i = 0; i < effect->numParams; ++i) {
        ParameterReport parameter;
        parameter.index = i;
        parameter.name = askText(effect, vst::effGetParamName, i);
        parameter.display = askText(effect, vst::effGetParamDisplay, i);
        parameter.label = askText(effect, vst::effGetParamLabel, i);
        // The value comes through the record's own function pointer, not through the dispatcher.
        parameter.value = effect->getParameter(effect, i);
        parameter.automatable = dispatch(effect, vst::effCanBeAutomated, i);
        const std::string what = "parameter " + std::to_string(i);
        checkText(parameter.name, kTextLimit, what + " name", report.faults);
        checkText(parameter.display, kTextLimit, what + " display", report.faults);
        checkText(parameter.label, kTextLimit, what + " label", report.faults);
        report.parameters.push_back(parameter);
    }
}

// Two passes: the first asks for names by index without selecting anything, the second selects
// each program and asks again. Keeping them apart means the indexed names are read before this
// function changes the current program.
void askPrograms(vst::AEffect* effect, PluginReport& report)
{
    for (int32_t i = 0; i < effect->numPrograms; ++i) {
        ProgramReport program;
        program.index = i;
        program.indexedName = askText(effect, vst::effGetProgramNameIndexed, i, -1);
        checkText(program.indexedName, kProgramNameLimit, "program " + std::to_string(i) + " indexed name",
                  report.faults);
        report.programs.push_back(program);
    }
    // Then each program made current, as a host does when it builds its program list.
    for (ProgramReport& program : report.programs) {
        dispatch(effect, vst::effSetProgram, 0, program.index);
        program.currentName = askText(effect, vst::effGetProgramName, 0);
        // Read back after the switch, so the report shows whether the plug-in really took the
        // program.
        program.currentProgram = dispatch(effect, vst::effGetProgram);
        checkText(program.currentName, kProgramNameLimit, "program " + std::to_string(program.index) + " name",
                  report.faults);
    }
    // Puts back the program that was current before the second pass; without programs nothing was
    // switched.
    if (!report.programs.empty())
        dispatch(effect, vst::effSetProgram, 0, report.initialProgram);
}

void askEditor(vst::AEffect* effect, EditorReport& editor)
{
    if ((effect->flags & vst::effFlagsHasEditor) == 0)
        return;
    editor.asked = true;
    // Starts as null so that a rectangle can be told from none, whatever the call returns. The
    // sides are copied because the rectangle belongs to the plug-in.
    vst::ERect* rect = nullptr;
    editor.result = dispatch(effect, vst::effEditGetRect, 0, 0, &rect);
    if (rect != nullptr) {
        editor.rectGiven = true;
        editor.top = rect->top;
        editor.left = rect->left;
        editor.bottom = rect->bottom;
        editor.right = rect->right;
    }
}

}  // namespace

bool collectPluginReport(const PluginLibrary& library, PluginReport& report, std::string& error)
{
    report = PluginReport{};
    report.entryName = library.entryName;
    HostContext host;
    // Set before the entry is called, since a plug-in may call the host from inside it. The
    // context is a local variable, so both ways out of this function deactivate it again.
    setActiveHost(&host);
    host.phase = "load";
    vst::AEffect* effect = instantiatePlugin(library, error);
    if (effect == nullptr) {
        setActiveHost(nullptr);
        return false;
    }
    // Copied before effOpen, so these fields show the record as the entry filled it in. The loops
    // further down read the counts from the live record.
    report.magic = effect->magic;
    report.numPrograms = effect->numPrograms;
    report.numParams = effect->numParams;
    report.numInputs = effect->numInputs;
    report.numOutputs = effect->numOutputs;
    report.flags = effect->flags;
    report.uniqueID = effect->uniqueID;
    report.version = effect->version;
    report.initialDelay = effect->initialDelay;

    host.phase = "open";
    dispatch(effect, vst::effOpen);

    host.phase = "queries";
    report.category = dispatch(effect, vst::effGetPlugCategory);
    report.vstVersion = dispatch(effect, vst::effGetVstVersion);
    report.effectName = askText(effect, vst::effGetEffectName, 0);
    report.vendorString = askText(effect, vst::effGetVendorString, 0);
    report.productString = askText(effect, vst::effGetProductString, 0);
    checkText(report.effectName, kTextLimit, "effect name", report.faults);
    checkText(report.vendorString, kTextLimit, "vendor string", report.faults);
    checkText(report.productString, kTextLimit, "product string", report.faults);
    report.vendorVersion = dispatch(effect, vst::effGetVendorVersion);
    report.tailSize = dispatch(effect, vst::effGetTailSize);
    // Has to be read before askPrograms, which switches programs and needs this number to return
    // to.
    report.initialProgram = dispatch(effect, vst::effGetProgram);
    // Comes before askPrograms so that the values and displays belong to the program the plug-in
    // started with.
    askParameters(effect, report);
    askPrograms(effect, report);
    // The dispatcher takes a plain void pointer, hence the cast; the texts are constants and are
    // meant to be read only.
    for (const std::string& question : kCanDoQuestions)
        report.canDo.push_back(CanDoAnswer{
            question, dispatch(effect, vst::effCanDo, 0, 0, const_cast<char*>(question.c_str()))});
    askPins(effect, vst::effGetOutputProperties, effect->numOutputs, "output", report.outputs, report.faults);
    askPins(effect, vst::effGetInputProperties, effect->numInputs, "input", report.inputs, report.faults);
    askEditor(effect, report.editor);

    host.phase = "close";
    dispatch(effect, vst::effClose);
    setActiveHost(nullptr);
    // Copied after effClose so that calls made while closing are included.
    report.hostCalls = host.calls;
    // Faults do not make the result false; that is kept for a plug-in object that could not be
    // made.
    return true;
}

}  // namespace gorak::host
