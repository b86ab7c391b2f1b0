#pragma once
// Everything a CLAP host sees of a plug-in without playing it: the descriptor, the extensions it
// answers, its audio and note ports, every parameter (its information, value, the text of its
// value and of every step, and whether that text reads back), its programs (gorak.program-list),
// the size of its saved state, its editor, and what it asked of the host meanwhile. The JSON
// holds nothing that depends on the platform or the file's path, so that two builds compare.

#include "tools/host/ClapInstance.h"
#include "tools/host/JsonValue.h"

#include <string>
#include <vector>

namespace gorak::host {

struct ClapPortReport {
    uint32_t id = 0;
    std::string name;
    uint32_t flags = 0;
    uint32_t channels = 0;
    std::string portType;  // audio ports
    uint32_t inPlacePair = 0;  // audio ports
    uint32_t supportedDialects = 0;  // note ports
    uint32_t preferredDialect = 0;  // note ports
};

struct ClapParameterReport {
    ClapParameter info;
    double value = 0.0;
    bool valueGiven = false;
    std::string valueText;
    bool textReadsBack = false;  // text_to_value of the value's text gives the value
    std::vector<std::string> stepTexts;  // for stepped parameters: the text of each whole value
};

struct ClapReport {
    clap::version_t entryVersion{};
    clap::version_t pluginVersion{};
    uint32_t pluginCount = 0;
    std::string id, name, vendor, url, manualUrl, supportUrl, version, description;
    std::vector<std::string> features;
    std::vector<std::string> extensions;  // of those a host asks for, the ones answered
    std::vector<ClapPortReport> audioInputs, audioOutputs, noteInputs, noteOutputs;
    std::vector<ClapParameterReport> parameters;
    std::vector<std::string> programs;
    int32_t currentProgram = -1;
    int64_t stateBytes = -1;  // -1: no state saved
    bool editorEmbeds = false;  // in this platform's windows
    bool editorFloats = false;
    uint32_t editorWidth = 0, editorHeight = 0;
    bool editorResizable = false;
    std::string hostCalls;
    std::vector<std::string> faults;
};

/// Makes the library's first plug-in, asks everything, and destroys it again.
bool collectClapReport(const ClapLibrary& library, ClapReport& report, std::string& error);

JsonValue clapReportJson(const ClapReport& report);
void printClapReport(const std::string& path, const ClapReport& report);

}  // namespace gorak::host
