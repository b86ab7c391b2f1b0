#pragma once
// The VST 2 front end: a plug-in object driven through its effect record in the order a DAW
// drives it: entry, effOpen, effSetSampleRate, effSetBlockSize, program and parameters,
// effMainsChanged(1); then per block effProcessEvents followed by processReplacing (or the
// accumulating process), with the time record served to audioMasterGetTime; at the end
// effMainsChanged(0) and effClose. The host callback answers from the session's HostContext,
// which also counts every call the plug-in makes.

#include "tools/host/HostCallback.h"
#include "tools/host/PluginLibrary.h"
#include "tools/host/PluginSession.h"
#include "tools/host/VstEventList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gorak::host {

class VstSession : public PluginSession {
public:
    /// The library stays open for the session's life. One session is active at a time: the
    /// callback carries no host pointer.
    explicit VstSession(const PluginLibrary& library);
    ~VstSession() override;
    VstSession(const VstSession&) = delete;
    VstSession& operator=(const VstSession&) = delete;

    bool start(const SessionSettings& settings, std::string& error) override;
    StartFailure failure() const override { return startFailure; }
    int32_t program() const override { return currentProgram; }
    std::string programName() const override { return currentProgramName; }
    std::vector<std::string> programNames() override;

    void prepareBlock(const BlockTransport& transport, const std::vector<ScheduledEvent>& events, size_t& next,
                      int32_t frames) override;
    void runBlock() override;
    const float* left() const override { return outputPointers[0]; }
    const float* right() const override { return outputPointers[plugin->numOutputs > 1 ? 1 : 0]; }
    void stop() override;

    bool hasEditor() const override;
    std::string editorAbsence() const override;
    bool editorSize(int32_t& width, int32_t& height, std::string& error) override;
    bool openEditor(HostWindow& window, std::string& error) override;
    void idleEditor() override;
    void sendEditorKey(const EditorKey& key) override;
    void closeEditor() override;

    std::string hostCallTally() const override;

private:
    const PluginLibrary& library;
    HostContext host;
    vst::AEffect* plugin = nullptr;
    bool accumulate = false;
    StartFailure startFailure = StartFailure::None;
    int32_t currentProgram = -1;
    std::string currentProgramName;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    int32_t blockSize = 0;
    const std::vector<ScheduledEvent>* scheduled = nullptr;  // the events the list was sized for
    std::unique_ptr<BlockEventList> eventList;
    const vst::VstEvents* blockEvents = nullptr;
    int32_t blockFrames = 0;
    vst::VstTimeInfo time{};

    bool chooseStartProgram(const SessionSettings& settings, std::string& error);
    std::string programNameAt(int32_t index);
};

/// A parameter's index from its number or its name; -1 when the plug-in has no such parameter.
int32_t resolveParameter(vst::AEffect* effect, const std::string& parameter);

/// The VST 2 plug-in library at path as a module; null with the reason in error.
std::unique_ptr<PluginModule> openVstModule(const std::string& path, std::string& error);

}  // namespace gorak::host
