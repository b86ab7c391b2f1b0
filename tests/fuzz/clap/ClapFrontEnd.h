#pragma once
// The CLAP front end: a hostile CLAP host playing one life of Gorak.clap per input, reached only
// through the library's clap_entry. The input picks the host the plug-in gets (which extensions it
// offers, whether its timers and descriptors can be registered, what its thread check answers),
// then the requests: the plug-in's lifecycle in any order (activate at any rate and block sizes,
// start and stop processing, reset, deactivate, destroy and a new one), process with 0 to 8192
// frames into output buffers of exactly that size (or missing, or of one channel), the transport
// given, missing or odd, events of any content (notes of any key, channel and velocity, MIDI of
// any bytes, parameter values of any id and bit pattern, events whose sizes lie, of other spaces
// and types), flush from either thread, every query of the parameters, ports and program list
// with odd indices, ids and buffers, the state saved into streams that take part, nothing or fail,
// and loaded from streams that give the saved state, a cut or grown one, noise or an error; the
// editor created, parented to a window or none, shown, hidden and destroyed in any order, its
// timers and descriptors fired when they are the plug-in's and when they are not, clicked and
// keyed; and what the host does when the plug-in calls back (a flush, the main-thread callback, a
// rescan that reads every value, the editor destroyed from inside a request for a flush).
//
// Besides the shared checks (tests/fuzz/FrontEnd.h) it checks what crosses back: every text in a
// record the plug-in fills ends inside its field, every event the plug-in sends is one of the
// types it may send, of its type's size, for a parameter that exists and with a value in its
// range, and a state saved and at once loaded again leaves every value as it was.

#include "clap/ClapExtensions.h"
#include "clap/ClapProgramList.h"
#include "tests/fuzz/EditorGestures.h"
#include "tests/fuzz/FrontEnd.h"
#include "tests/fuzz/ParentWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gorak::fuzz {

class ClapFrontEnd final : public FrontEnd {
public:
    /// The .clap file loaded and its entry initialised; window: the parent for the editor, or
    /// null when there is no display.
    static std::unique_ptr<FrontEnd> create(const std::string& plugin, ParentWindow* window, std::string& error);
    ClapFrontEnd(void* library, const clap::plugin_entry_t& entry, ParentWindow* window);
    ~ClapFrontEnd() override;

private:
    /// Calls made from inside the plug-in's callbacks nest at most this deep.
    static constexpr int32_t kMostNestedCalls = 3;
    static constexpr size_t kEventSlots = 96;

    /// What the host does when the plug-in calls it.
    enum Reaction : uint8_t {
        kReactNot,
        kFlushAtOnce,             // request_flush: params.flush straight away
        kMainThreadAtOnce,        // request_callback: on_main_thread straight away
        kReadEveryValue,          // params.rescan: get_value and value_to_text of every parameter
        kDestroyEditorOnFlush,    // request_flush: the editor destroyed from inside it
        kFireTimerOnRegister,     // register_timer: on_timer straight away
        kReactions,
    };

    union EventSlot {
        clap::event_header_t header;
        clap::event_note_t note;
        clap::event_note_expression_t expression;
        clap::event_midi_t midi;
        clap::event_midi_sysex_t sysex;
        clap::event_midi2_t midi2;
        clap::event_param_value_t parameter;
        clap::event_param_mod_t modulation;
        clap::event_transport_t transport;
        uint8_t bytes[96];
    };

    void beginLife() override;
    void endLife() override;
    void request(uint8_t choice) override;
    bool canGoOn() const override { return plugin != nullptr; }

    // The requests, one per slot of the input's request byte.
    void activate();
    void deactivate();
    void startProcessing();
    void stopProcessing();
    void process();
    void playPhrase();
    void flush();
    void queueNote();
    void queueMidi();
    void queueParameter();
    void queueOddEvent();
    void queryParameter();
    void queryPorts();
    void queryPrograms();
    void selectProgram();
    void saveState();
    void loadState();
    void roundTripState();
    void createEditor();
    void parentEditor();
    void showOrHideEditor();
    void destroyEditor();
    void askEditor();
    void fireTimer();
    void fireDescriptor();
    void mouseGesture();
    void keyInTheWindow();
    void reset();
    void mainThreadCallback();
    void askExtension();
    void startLikeAHost();
    void setReaction();

    // Helpers.
    void makePlugin();
    void destroyPlugin();
    void renderBlock(uint32_t frames, uint8_t outputs, uint8_t transportKind);
    void queue(const EventSlot& slot);
    /// An event's frame: mostly inside an ordinary block, else at and past its end.
    uint32_t eventTime();
    /// The host's main loop for a moment: the plug-in's timer, then its descriptor.
    void deliverInput();
    void checkSent(const clap::event_header_t& event);
    void checkField(const char* what, const char* field, size_t size);
    double chooseParameterValue(clap::clap_id id);
    clap::clap_id chooseParameterId();
    const void* extension(const char* id) const;

    // The host's side.
    static const ClapFrontEnd& of(const clap::host_t* host);
    static ClapFrontEnd& mutableOf(const clap::host_t* host);
    static const void* CLAP_CALL hostExtension(const clap::host_t* host, const char* id);
    static void CLAP_CALL requestRestart(const clap::host_t* host);
    static void CLAP_CALL requestProcess(const clap::host_t* host);
    static void CLAP_CALL requestCallback(const clap::host_t* host);
    static void CLAP_CALL log(const clap::host_t* host, clap::log_severity severity, const char* message);
    static bool CLAP_CALL isMainThread(const clap::host_t* host);
    static bool CLAP_CALL isAudioThread(const clap::host_t* host);
    static void CLAP_CALL rescan(const clap::host_t* host, clap::param_rescan_flags flags);
    static void CLAP_CALL clear(const clap::host_t* host, clap::clap_id id, clap::param_clear_flags flags);
    static void CLAP_CALL requestFlush(const clap::host_t* host);
    static void CLAP_CALL markDirty(const clap::host_t* host);
    static bool CLAP_CALL registerTimer(const clap::host_t* host, uint32_t period, clap::clap_id* id);
    static bool CLAP_CALL unregisterTimer(const clap::host_t* host, clap::clap_id id);
    static bool CLAP_CALL registerFd(const clap::host_t* host, int fd, clap::posix_fd_flags_t flags);
    static bool CLAP_CALL modifyFd(const clap::host_t* host, int fd, clap::posix_fd_flags_t flags);
    static bool CLAP_CALL unregisterFd(const clap::host_t* host, int fd);
    static bool CLAP_CALL pushEvent(const clap::output_events_t* list, const clap::event_header_t* event);
    static uint32_t CLAP_CALL eventCount(const clap::input_events_t* list);
    static const clap::event_header_t* CLAP_CALL eventAt(const clap::input_events_t* list, uint32_t index);

    void* library;
    const clap::plugin_entry_t& entry;
    const clap::plugin_factory_t* factory = nullptr;
    ParentWindow* window;
    EditorGestures gestures;

    // The life being played.
    clap::host_t host{};
    const clap::plugin_t* plugin = nullptr;
    const clap::plugin_params_t* params = nullptr;
    const clap::plugin_state_t* state = nullptr;
    const clap::plugin_gui_t* gui = nullptr;
    const clap::plugin_audio_ports_t* audioPorts = nullptr;
    const clap::plugin_note_ports_t* notePorts = nullptr;
    const clap::plugin_timer_support_t* timerSupport = nullptr;
    const clap::plugin_posix_fd_support_t* fdSupport = nullptr;
    const ClapProgramList* programs = nullptr;
    uint8_t offered = 0;         // bit per host extension, as the life began
    bool timersWork = true;      // register_timer succeeds
    bool descriptorsWork = true;
    uint8_t threadAnswers = 0;   // what is_main_thread and is_audio_thread say
    Reaction reactions[4] = {};  // by kind of host call: flush, callback, rescan, timer
    bool active = false;
    bool callbackRequested = false;
    bool flushRequested = false;
    std::vector<clap::clap_id> timers;
    std::vector<int> descriptors;
    clap::clap_id nextTimer = 1;
    std::vector<EventSlot> events;
    clap::input_events_t inputList{};
    clap::output_events_t outputList{};
    std::vector<uint8_t> savedState;
};

}  // namespace gorak::fuzz
