#pragma once
// The CLAP front end: a plug-in driven the way a DAW drives one. start makes the plug-in (create
// and init), sets the program (through gorak.program-list, where the plug-in has it) and the
// parameters (params.flush), activates it with the block size as the largest block and starts
// processing; each block then is one process call with the block's events and the transport at
// its first frame; stop ends processing, deactivates and destroys it. Before each block the
// host's main loop runs once, as a DAW's does beside its audio. The editor is made through the
// GUI extension (create, get_size, set_parent, show; destroy) and lives on the host's main loop:
// its timers and, on Linux, its file descriptors.

#include "tools/host/ClapEventList.h"
#include "tools/host/ClapInstance.h"
#include "tools/host/PluginSession.h"

#include <memory>
#include <string>
#include <vector>

namespace gorak::host {

class ClapSession : public PluginSession {
public:
    /// The library stays open for the session's life.
    explicit ClapSession(const ClapLibrary& library);
    ~ClapSession() override;
    ClapSession(const ClapSession&) = delete;
    ClapSession& operator=(const ClapSession&) = delete;

    bool start(const SessionSettings& settings, std::string& error) override;
    StartFailure failure() const override { return startFailure; }
    int32_t program() const override { return currentProgram; }
    std::string programName() const override { return currentProgramName; }
    std::vector<std::string> programNames() override;

    void prepareBlock(const BlockTransport& transport, const std::vector<ScheduledEvent>& events, size_t& next,
                      int32_t frames) override;
    void runBlock() override;
    const float* left() const override { return outputPointers[0]; }
    const float* right() const override { return outputPointers[outputPointers.size() > 1 ? 1 : 0]; }
    void stop() override;

    bool hasEditor() const override;
    std::string editorAbsence() const override;
    bool editorSize(int32_t& width, int32_t& height, std::string& error) override;
    bool openEditor(HostWindow& window, std::string& error) override;
    void idleEditor() override;
    /// CLAP passes no keys to a plug-in: its window takes them from the window system.
    void sendEditorKey(const EditorKey& key) override;
    void closeEditor() override;

    std::string hostCallTally() const override;

    /// The plug-in object while the session runs, for tests that drive it further.
    ClapInstance* instance() const { return plugin.get(); }

private:
    bool chooseStartProgram(const SessionSettings& settings, std::string& error);
    bool applyParameters(const SessionSettings& settings, std::string& error);
    bool prepareOutputs(std::string& error);

    const ClapLibrary& library;
    std::unique_ptr<ClapHost> host;
    std::unique_ptr<ClapInstance> plugin;
    StartFailure startFailure = StartFailure::None;
    int32_t currentProgram = -1;
    std::string currentProgramName;
    int32_t blockSize = 0;
    bool notesAsClapEvents = true;
    bool editorCreated = false;

    std::vector<std::vector<float>> outputs;
    std::vector<float*> outputPointers{nullptr};
    std::vector<clap::audio_buffer_t> outputBuffers;
    const std::vector<ScheduledEvent>* scheduled = nullptr;  // the events the list was sized for
    std::unique_ptr<ClapEventList> eventList;
    clap::event_transport_t transport{};
    clap::process_t block{};
    int64_t steadyTime = 0;
};

/// The CLAP plug-in file at path as a module; null with the reason in error.
std::unique_ptr<PluginModule> openClapModule(const std::string& path, std::string& error);

/// Whether path names a CLAP plug-in by its file name (it ends in .clap).
bool isClapPath(const std::string& path);

}  // namespace gorak::host
