#pragma once
// A CLAP plug-in library and the plug-in objects made from it, the way a DAW meets them: the
// library's clap_entry (init once, then the plug-in factory, deinit at the end), a plug-in made by
// the factory and initialised, its extensions, and the calls a host makes on it, each on the
// thread CLAP names for it. Nothing of the plug-in is linked in: only clap/ClapAbi.h.

#include "clap/ClapExtensions.h"
#include "clap/ClapProgramList.h"
#include "tools/host/ClapHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gorak::host {

struct ClapLibrary {
    void* handle = nullptr;
    const clap::plugin_entry_t* entry = nullptr;
    const clap::plugin_factory_t* factory = nullptr;
    std::string path;
};

/// Loads the library, checks its entry's CLAP version, calls init with its path and takes its
/// plug-in factory; false with the reason in error.
bool openClapLibrary(const std::string& path, ClapLibrary& library, std::string& error);
/// deinit, then the library unloaded; accepts a library that was never opened.
void closeClapLibrary(ClapLibrary& library);

/// One parameter as the host sees it.
struct ClapParameter {
    clap::clap_id id = 0;
    uint32_t flags = 0;
    void* cookie = nullptr;
    std::string name;
    std::string module;
    double minimum = 0.0;
    double maximum = 0.0;
    double defaultValue = 0.0;
};

class ClapInstance {
public:
    /// The library's plug-in at index made with host and initialised; null with the reason.
    static std::unique_ptr<ClapInstance> create(const ClapLibrary& library, ClapHost& host, uint32_t index,
                                                std::string& error);
    /// Stops, deactivates and destroys what is still running.
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap::plugin_t* plugin() const { return instance; }
    const clap::plugin_descriptor_t* descriptor() const { return description; }
    ClapHost& host() const { return hostSide; }

    // The extensions the plug-in gave (null for those it lacks).
    const clap::plugin_params_t* params = nullptr;
    const clap::plugin_state_t* state = nullptr;
    const clap::plugin_gui_t* gui = nullptr;
    const clap::plugin_audio_ports_t* audioPorts = nullptr;
    const clap::plugin_note_ports_t* notePorts = nullptr;
    const clap::plugin_timer_support_t* timerSupport = nullptr;
    const clap::plugin_posix_fd_support_t* fdSupport = nullptr;
    const ClapProgramList* programs = nullptr;

    // Lifecycle: activate and deactivate on the main thread, the rest as the audio thread.
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    clap::process_status process(const clap::process_t& process);
    void reset();
    bool isActive() const { return active; }
    bool isProcessing() const { return processing; }

    // Parameters, on the main thread.
    std::vector<ClapParameter> parameters() const;
    bool value(clap::clap_id id, double& value) const;
    /// value_to_text into a buffer of capacity bytes; false when the plug-in refuses.
    bool valueText(clap::clap_id id, double value, std::string& text, uint32_t capacity = clap::NAME_SIZE) const;
    bool textValue(clap::clap_id id, const std::string& text, double& value) const;
    /// Parameter values through params.flush (from the audio thread while active): the events
    /// the plug-in sends back are counted in outputEvents.
    void setParameters(const std::vector<std::pair<clap::clap_id, double>>& values);
    /// The plug-in's event of the audio thread's flush or the main thread's, whichever the host
    /// runs now: a flush that the plug-in asked for.
    void flush();

    // State, on the main thread, through streams that give or take at most chunk bytes a call.
    bool saveState(std::vector<uint8_t>& bytes, size_t chunk = 1 << 20) const;
    bool loadState(const std::vector<uint8_t>& bytes, size_t chunk = 1 << 20) const;

    // Programs through gorak.program-list (none for a plug-in without it).
    int32_t programCount() const;
    std::string programName(int32_t index) const;
    int32_t currentProgram() const;
    bool selectProgram(int32_t index) const;

    // The editor's native window API here: "x11" or "win32".
    static const char* windowApi();

    /// What the plug-in sent back in process and flush calls, by event type.
    struct OutputEvents {
        int64_t gestureBegins = 0;
        int64_t values = 0;
        int64_t gestureEnds = 0;
        int64_t others = 0;
        clap::clap_id lastParameter = clap::INVALID_ID;
        double lastValue = 0.0;
    };
    OutputEvents outputEvents;
    /// The output list handed to process and flush; it counts into outputEvents.
    const clap::output_events_t* outputList() const { return &output; }

private:
    ClapInstance(ClapHost& host, const clap::plugin_t* plugin);
    static bool CLAP_CALL pushOutput(const clap::output_events_t* list, const clap::event_header_t* event);

    ClapHost& hostSide;
    const clap::plugin_t* instance;
    const clap::plugin_descriptor_t* description;
    clap::output_events_t output{};
    bool active = false;
    bool processing = false;
};

}  // namespace gorak::host
