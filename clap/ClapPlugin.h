#pragma once
// The CLAP plug-in object: SynthCore with Gorak's editor, behind the plug-in record a CLAP host
// holds. Each of the host's calls becomes core operations; the extensions it offers are the audio
// ports (one stereo output), the note ports (one input taking CLAP notes and MIDI), the parameters
// (ClapParameters.h), the state (the shared state format, every program), the editor (the GUI
// extension, driven by the host's timers and, on Linux, its file descriptors), and the program
// list (ClapProgramList.h).
//
// Threads, as CLAP marks each call. The main thread: init, destroy, activate, deactivate,
// on_main_thread, the parameters' queries, state, the editor, the timers and descriptors, the
// program list, and flush while inactive. The audio thread: start_processing, stop_processing,
// reset, process, and flush while active. Values cross between them as the core's atomics; the
// editor's gestures reach the host through the EditorGestureMailbox, drained by process and flush;
// a MIDI program change on the audio thread reaches the host's view of the values through
// request_callback and then, on the main thread, the parameters' rescan. Nothing in process
// allocates, locks or calls the system.

#include "clap/ClapExtensions.h"
#include "clap/ClapProgramList.h"
#include "clap/EditorGestureMailbox.h"
#include "editor/EditorController.h"
#include "editor/SynthCoreWithEditor.h"
#include "editor/SynthEditor.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace gorak {

class ClapPlugin final : private EditorController {
public:
    /// A plug-in object for host, or null (no host, a host of an incompatible CLAP version, or no
    /// memory). The host owns it through the record until its destroy call.
    static const clap::plugin_t* create(const clap::host_t* host);

    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

private:
    explicit ClapPlugin(const clap::host_t* host);
    static ClapPlugin* from(const clap::plugin_t* plugin);

    // The plug-in record's calls.
    static bool CLAP_CALL init(const clap::plugin_t* plugin);
    static void CLAP_CALL destroy(const clap::plugin_t* plugin);
    static bool CLAP_CALL activate(const clap::plugin_t* plugin, double sampleRate, uint32_t minFrames,
                                   uint32_t maxFrames);
    static void CLAP_CALL deactivate(const clap::plugin_t* plugin);
    static bool CLAP_CALL startProcessing(const clap::plugin_t* plugin);
    static void CLAP_CALL stopProcessing(const clap::plugin_t* plugin);
    static void CLAP_CALL reset(const clap::plugin_t* plugin);
    static clap::process_status CLAP_CALL process(const clap::plugin_t* plugin, const clap::process_t* block);
    static const void* CLAP_CALL getExtension(const clap::plugin_t* plugin, const char* id);
    static void CLAP_CALL onMainThread(const clap::plugin_t* plugin);

    // The extensions' records, each beside its calls.
    static const clap::plugin_audio_ports_t* audioPortsExtension();
    static const clap::plugin_note_ports_t* notePortsExtension();
    static const clap::plugin_params_t* paramsExtension();
    static const ClapProgramList* programListExtension();
    static const clap::plugin_state_t* stateExtension();
    static const clap::plugin_gui_t* guiExtension();
    static const clap::plugin_timer_support_t* timerExtension();
    static const clap::plugin_posix_fd_support_t* descriptorExtension();

    // Ports (ClapPluginPorts.cpp).
    static uint32_t CLAP_CALL audioPortCount(const clap::plugin_t* plugin, bool isInput);
    static bool CLAP_CALL audioPortInfo(const clap::plugin_t* plugin, uint32_t index, bool isInput,
                                        clap::audio_port_info_t* info);
    static uint32_t CLAP_CALL notePortCount(const clap::plugin_t* plugin, bool isInput);
    static bool CLAP_CALL notePortInfo(const clap::plugin_t* plugin, uint32_t index, bool isInput,
                                       clap::note_port_info_t* info);

    // Parameters and programs (ClapPluginParams.cpp).
    static uint32_t CLAP_CALL paramCount(const clap::plugin_t* plugin);
    static bool CLAP_CALL paramInfo(const clap::plugin_t* plugin, uint32_t index, clap::param_info_t* info);
    static bool CLAP_CALL paramValue(const clap::plugin_t* plugin, clap::clap_id id, double* value);
    static bool CLAP_CALL paramValueToText(const clap::plugin_t* plugin, clap::clap_id id, double value, char* text,
                                           uint32_t capacity);
    static bool CLAP_CALL paramTextToValue(const clap::plugin_t* plugin, clap::clap_id id, const char* text,
                                           double* value);
    static void CLAP_CALL paramFlush(const clap::plugin_t* plugin, const clap::input_events_t* in,
                                     const clap::output_events_t* out);
    static uint32_t CLAP_CALL programCount(const clap::plugin_t* plugin);
    static bool CLAP_CALL programName(const clap::plugin_t* plugin, uint32_t index, char* name, uint32_t capacity);
    static uint32_t CLAP_CALL programCurrent(const clap::plugin_t* plugin);
    static bool CLAP_CALL programSelect(const clap::plugin_t* plugin, uint32_t index);

    // State (ClapPluginState.cpp).
    static bool CLAP_CALL stateSave(const clap::plugin_t* plugin, const clap::ostream_t* stream);
    static bool CLAP_CALL stateLoad(const clap::plugin_t* plugin, const clap::istream_t* stream);

    // The editor (ClapPluginGui.cpp).
    static bool CLAP_CALL guiIsApiSupported(const clap::plugin_t* plugin, const char* api, bool isFloating);
    static bool CLAP_CALL guiPreferredApi(const clap::plugin_t* plugin, const char** api, bool* isFloating);
    static bool CLAP_CALL guiCreate(const clap::plugin_t* plugin, const char* api, bool isFloating);
    static void CLAP_CALL guiDestroy(const clap::plugin_t* plugin);
    static bool CLAP_CALL guiSetScale(const clap::plugin_t* plugin, double scale);
    static bool CLAP_CALL guiSize(const clap::plugin_t* plugin, uint32_t* width, uint32_t* height);
    static bool CLAP_CALL guiCanResize(const clap::plugin_t* plugin);
    static bool CLAP_CALL guiResizeHints(const clap::plugin_t* plugin, clap::gui_resize_hints_t* hints);
    static bool CLAP_CALL guiAdjustSize(const clap::plugin_t* plugin, uint32_t* width, uint32_t* height);
    static bool CLAP_CALL guiSetSize(const clap::plugin_t* plugin, uint32_t width, uint32_t height);
    static bool CLAP_CALL guiSetParent(const clap::plugin_t* plugin, const clap::window_t* window);
    static bool CLAP_CALL guiSetTransient(const clap::plugin_t* plugin, const clap::window_t* window);
    static void CLAP_CALL guiSuggestTitle(const clap::plugin_t* plugin, const char* title);
    static bool CLAP_CALL guiShow(const clap::plugin_t* plugin);
    static bool CLAP_CALL guiHide(const clap::plugin_t* plugin);
    static void CLAP_CALL onTimer(const clap::plugin_t* plugin, clap::clap_id timer);
    static void CLAP_CALL onFd(const clap::plugin_t* plugin, int fd, clap::posix_fd_flags_t flags);

    // What the editor asks of the plug-in (the main thread).
    float parameterValue(int32_t index) override { return synth.getParameter(index); }
    void beginEdit(int32_t index) override;
    void setParameterAutomated(int32_t index, float value) override;
    void endEdit(int32_t index) override;
    int32_t currentProgram() override { return synth.getProgram(); }
    void selectProgram(int32_t program) override;
    void applyRandomPatch(const RandomPatch& patch) override;

    /// The host's events of a block: notes and MIDI to the core, parameter changes queued at their
    /// frames (the audio thread).
    void readEvents(const clap::input_events_t* events);
    /// The host's parameter changes outside a block, set at once (flush).
    void takeParameterEvents(const clap::input_events_t* events);
    /// The editor's gestures so far, as events for the host.
    void sendGestures(const clap::output_events_t* out);
    /// The main thread, after the values changed other than by the host or a gesture: the host
    /// rescans them and knows the state is changed.
    void valuesChanged(bool markDirty = true);
    void requestFlush();
    void log(clap::log_severity severity, const char* message) const;

    // The editor's window and what drives it (ClapPluginGui.cpp).
    bool openWindow(const clap::window_t& parent);
    void closeWindow();
    void startDriving();
    void stopDriving();

    clap::plugin_t record{};
    const clap::host_t* host;
    const clap::host_log_t* hostLog = nullptr;
    const clap::host_params_t* hostParams = nullptr;
    const clap::host_state_t* hostState = nullptr;
    const clap::host_timer_support_t* hostTimers = nullptr;
    const clap::host_posix_fd_support_t* hostDescriptors = nullptr;

    SynthCoreWithEditor synth;
    std::unique_ptr<SynthEditor> editor;  // after the core: destroyed first
    EditorGestureMailbox gestures;

    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};
    std::atomic<bool> valuesChangedByMidi{false};

    // The editor's window, the main thread's.
    bool guiCreated = false;
    bool windowOpen = false;
    clap::clap_id timer = clap::INVALID_ID;
    int descriptor = -1;
};

}  // namespace gorak
