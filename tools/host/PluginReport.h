#pragma once
// Everything a host sees of a plug-in without playing it: the effect record, the answers to the
// dispatcher's queries, and the host callbacks the plug-in made meanwhile. Text answers come
// through host-sized buffers (see MarkedBuffer), which also shows how far the plug-in wrote.

#include "tools/host/HostCallback.h"
#include "tools/host/PluginLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

struct TextAnswer {
    intptr_t result = 0;
    std::string text;
    size_t bytesWritten = 0;
    bool terminated = true;
};

struct ParameterReport {
    int32_t index = 0;
    TextAnswer name;
    TextAnswer display;
    TextAnswer label;
    float value = 0.0f;
    intptr_t automatable = 0;
};

struct ProgramReport {
    int32_t index = 0;
    TextAnswer indexedName;  // effGetProgramNameIndexed
    TextAnswer currentName;  // effGetProgramName after effSetProgram
    intptr_t currentProgram = 0;  // effGetProgram after effSetProgram
};

struct CanDoAnswer {
    std::string text;
    intptr_t answer = 0;
};

struct PinReport {
    int32_t index = 0;
    intptr_t result = 0;
    std::string label;
    int32_t flags = 0;
    size_t bytesWritten = 0;
};

struct EditorReport {
    bool asked = false;  // only plug-ins that report an editor are asked
    intptr_t result = 0;
    bool rectGiven = false;
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};

struct PluginReport {
    std::string entryName;
    int32_t magic = 0;
    int32_t numPrograms = 0, numParams = 0, numInputs = 0, numOutputs = 0;
    int32_t flags = 0;
    int32_t uniqueID = 0;
    int32_t version = 0;
    int32_t initialDelay = 0;
    intptr_t category = 0;
    intptr_t vstVersion = 0;
    intptr_t vendorVersion = 0;
    intptr_t tailSize = 0;
    intptr_t initialProgram = 0;
    TextAnswer effectName, vendorString, productString;
    std::vector<ParameterReport> parameters;
    std::vector<ProgramReport> programs;
    std::vector<CanDoAnswer> canDo;
    std::vector<PinReport> outputs;
    std::vector<PinReport> inputs;
    EditorReport editor;
    std::vector<std::string> faults;
    std::vector<HostCall> hostCalls;
};

/// The texts asked with effCanDo, in this order.
extern const std::vector<std::string> kCanDoQuestions;

/// Loads one plug-in object from the library, asks everything, and closes it again.
bool collectPluginReport(const PluginLibrary& library, PluginReport& report, std::string& error);

}  // namespace gorak::host
