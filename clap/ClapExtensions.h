/*
 * Declares the tables of calls that plug-in and host exchange beyond the core interface. One side
 * asks the other's get_extension for an identifier, gets an untyped pointer or null, and casts it
 * to the record declared for that identifier, so field order, field types and CLAP_CALL are what
 * hold the two binaries together. Calls into the plug-in take its plugin_t first, calls into the
 * host its host_t. For ports and parameters the host reads lists through count and an indexed
 * getter, and the plug-in calls rescan when its answers have changed.
 */
#pragma once
// The CLAP 1.1.6 extensions Gorak and its host tool use, both sides of each: a plug-in answers
// get_extension with its record of calls, a host answers its own get_extension with the host's.
// Every call is [main-thread] unless marked otherwise.

#include "clap/ClapAbi.h"

namespace clap {

// ---- Audio ports ----------------------------------------------------------------------------

constexpr char EXT_AUDIO_PORTS[] = "clap.audio-ports";
constexpr char PORT_MONO[] = "mono";
constexpr char PORT_STEREO[] = "stereo";

enum : uint32_t {
    AUDIO_PORT_IS_MAIN = 1 << 0,
    AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

// The caller provides the record and the plug-in fills it in. The name is stored inside it, with
// room for 255 characters and a terminator, while port_type is only a pointer and must outlive the
// call, as a string constant does.
struct audio_port_info_t {
    clap_id id;
    char name[NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;  // PORT_MONO, PORT_STEREO, or null
    clap_id in_place_pair;  // INVALID_ID: no in-place processing
};

struct plugin_audio_ports_t {
    uint32_t(CLAP_CALL* count)(const plugin_t* plugin, bool is_input);
    bool(CLAP_CALL* get)(const plugin_t* plugin, uint32_t index, bool is_input, audio_port_info_t* info);
};

// A change of names can be announced while the plug-in is active; the other bits alter the ports
// themselves and need it deactivated first.
enum : uint32_t {
    AUDIO_PORTS_RESCAN_NAMES = 1 << 0,
    AUDIO_PORTS_RESCAN_FLAGS = 1 << 1,
    AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 1 << 2,
    AUDIO_PORTS_RESCAN_PORT_TYPE = 1 << 3,
    AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 1 << 4,
    AUDIO_PORTS_RESCAN_LIST = 1 << 5,
};

struct host_audio_ports_t {
    bool(CLAP_CALL* is_rescan_flag_supported)(const host_t* host, uint32_t flag);
    void(CLAP_CALL* rescan)(const host_t* host, uint32_t flags);
};

// ---- Note ports -----------------------------------------------------------------------------

constexpr char EXT_NOTE_PORTS[] = "clap.note-ports";

// Each dialect is one bit, so that a port can accept several and prefer one: CLAP and MIDI
// together are 1 | 2 = 3 in supported_dialects, with 1 or 2 in preferred_dialect.
enum note_dialect : uint32_t {
    NOTE_DIALECT_CLAP = 1 << 0,  // event_note_t and event_note_expression_t
    NOTE_DIALECT_MIDI = 1 << 1,  // event_midi_t
    NOTE_DIALECT_MIDI_MPE = 1 << 2,
    NOTE_DIALECT_MIDI2 = 1 << 3,
};

struct note_port_info_t {
    clap_id id;
    uint32_t supported_dialects;  // note_dialect bits
    uint32_t preferred_dialect;   // one note_dialect
    char name[NAME_SIZE];
};

struct plugin_note_ports_t {
    uint32_t(CLAP_CALL* count)(const plugin_t* plugin, bool is_input);
    bool(CLAP_CALL* get)(const plugin_t* plugin, uint32_t index, bool is_input, note_port_info_t* info);
};

enum : uint32_t {
    NOTE_PORTS_RESCAN_ALL = 1 << 0,
    NOTE_PORTS_RESCAN_NAMES = 1 << 1,
};

struct host_note_ports_t {
    uint32_t(CLAP_CALL* supported_dialects)(const host_t* host);
    void(CLAP_CALL* rescan)(const host_t* host, uint32_t flags);
};

// ---- Parameters -----------------------------------------------------------------------------

constexpr char EXT_PARAMS[] = "clap.params";

using param_info_flags = uint32_t;
// The bits combine: a stepped, automatable parameter is 1 | 32 = 33, and 37 if it is hidden too.
enum : param_info_flags {
    PARAM_IS_STEPPED = 1 << 0,  // whole values only; a host converts by truncation
    PARAM_IS_PERIODIC = 1 << 1,
    PARAM_IS_HIDDEN = 1 << 2,
    PARAM_IS_READONLY = 1 << 3,
    PARAM_IS_BYPASS = 1 << 4,
    PARAM_IS_AUTOMATABLE = 1 << 5,
    PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
    PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
    PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
    PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
    PARAM_IS_MODULATABLE = 1 << 10,
    PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
    PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
    PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
    PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
    PARAM_REQUIRES_PROCESS = 1 << 15,
};

struct param_info_t {
    clap_id id;  // stable for ever: hosts store automation by it
    param_info_flags flags;
    void* cookie;  // handed back in parameter events, or null
    char name[NAME_SIZE];
    char module[PATH_SIZE];  // "Section 1+2", '/' separating levels
    double min_value;
    double max_value;
    double default_value;
};

/// flush runs on the audio thread while the plug-in is active and on the main thread otherwise,
/// never beside process.
struct plugin_params_t {
    uint32_t(CLAP_CALL* count)(const plugin_t* plugin);
    // Takes a position, 0 to count - 1, where the calls below take the clap_id from the record
    // filled here. Gorak makes the two equal, but a host may not assume so.
    bool(CLAP_CALL* get_info)(const plugin_t* plugin, uint32_t param_index, param_info_t* param_info);
    bool(CLAP_CALL* get_value)(const plugin_t* plugin, clap_id param_id, double* out_value);
    bool(CLAP_CALL* value_to_text)(const plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                                   uint32_t out_buffer_capacity);
    bool(CLAP_CALL* text_to_value)(const plugin_t* plugin, clap_id param_id, const char* param_value_text,
                                   double* out_value);
    void(CLAP_CALL* flush)(const plugin_t* plugin, const input_events_t* in, const output_events_t* out);
};

using param_rescan_flags = uint32_t;
// VALUES is enough after a program change, and is what ClapPlugin::valuesChanged sends. ALL drops
// everything the host knows of the parameters and needs the plug-in deactivated.
enum : param_rescan_flags {
    PARAM_RESCAN_VALUES = 1 << 0,
    PARAM_RESCAN_TEXT = 1 << 1,
    PARAM_RESCAN_INFO = 1 << 2,
    PARAM_RESCAN_ALL = 1 << 3,
};

using param_clear_flags = uint32_t;
enum : param_clear_flags {
    PARAM_CLEAR_ALL = 1 << 0,
    PARAM_CLEAR_AUTOMATIONS = 1 << 1,
    PARAM_CLEAR_MODULATIONS = 1 << 2,
};

/// request_flush: [thread-safe, not the audio thread].
struct host_params_t {
    void(CLAP_CALL* rescan)(const host_t* host, param_rescan_flags flags);
    void(CLAP_CALL* clear)(const host_t* host, clap_id param_id, param_clear_flags flags);
    // Only asks: the host calls flush or process later, and the plug-in's waiting changes go out
    // there.
    void(CLAP_CALL* request_flush)(const host_t* host);
};

// ---- State ----------------------------------------------------------------------------------

constexpr char EXT_STATE[] = "clap.state";

// A stream may move fewer bytes than asked in one call, so saving and loading both need a loop
// that ends when all is done, at the end of the stream or on an error.
struct plugin_state_t {
    bool(CLAP_CALL* save)(const plugin_t* plugin, const ostream_t* stream);
    bool(CLAP_CALL* load)(const plugin_t* plugin, const istream_t* stream);
};

struct host_state_t {
    // Parameter events already imply a changed project; this is for changes that reach the host
    // another way, such as a newly loaded program.
    void(CLAP_CALL* mark_dirty)(const host_t* host);
};

// ---- The editor -----------------------------------------------------------------------------

constexpr char EXT_GUI[] = "clap.gui";
constexpr char WINDOW_API_WIN32[] = "win32";
constexpr char WINDOW_API_COCOA[] = "cocoa";
constexpr char WINDOW_API_X11[] = "x11";
constexpr char WINDOW_API_WAYLAND[] = "wayland";

using hwnd = void*;
using nsview = void*;
using xwnd = unsigned long;

// api says which member of the union to read: for "x11" it is x11, a window number and not a
// pointer.
struct window_t {
    const char* api;  // one of the WINDOW_API_ names
    union {
        nsview cocoa;
        xwnd x11;
        hwnd win32;
        void* ptr;
    };
};

struct gui_resize_hints_t {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};

/// An embedded editor is made by create, then set_scale, can_resize, get_size, set_parent and
/// show; destroy ends it. Sizes are in pixels.
struct plugin_gui_t {
    bool(CLAP_CALL* is_api_supported)(const plugin_t* plugin, const char* api, bool is_floating);
    bool(CLAP_CALL* get_preferred_api)(const plugin_t* plugin, const char** api, bool* is_floating);
    bool(CLAP_CALL* create)(const plugin_t* plugin, const char* api, bool is_floating);
    void(CLAP_CALL* destroy)(const plugin_t* plugin);
    bool(CLAP_CALL* set_scale)(const plugin_t* plugin, double scale);
    bool(CLAP_CALL* get_size)(const plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_CALL* can_resize)(const plugin_t* plugin);
    bool(CLAP_CALL* get_resize_hints)(const plugin_t* plugin, gui_resize_hints_t* hints);
    // width and height are read and overwritten: the host passes the size it would like and gets
    // back one the editor can take, to give to set_size. Nothing is resized here.
    bool(CLAP_CALL* adjust_size)(const plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_CALL* set_size)(const plugin_t* plugin, uint32_t width, uint32_t height);
    bool(CLAP_CALL* set_parent)(const plugin_t* plugin, const window_t* window);
    bool(CLAP_CALL* set_transient)(const plugin_t* plugin, const window_t* window);
    void(CLAP_CALL* suggest_title)(const plugin_t* plugin, const char* title);
    bool(CLAP_CALL* show)(const plugin_t* plugin);
    bool(CLAP_CALL* hide)(const plugin_t* plugin);
};

/// [thread-safe]
struct host_gui_t {
    void(CLAP_CALL* resize_hints_changed)(const host_t* host);
    bool(CLAP_CALL* request_resize)(const host_t* host, uint32_t width, uint32_t height);
    bool(CLAP_CALL* request_show)(const host_t* host);
    bool(CLAP_CALL* request_hide)(const host_t* host);
    // The plug-in reports that its window is gone; if was_destroyed is true, the host must answer
    // with the plug-in's destroy.
    void(CLAP_CALL* closed)(const host_t* host, bool was_destroyed);
};

// ---- The host's main loop: timers and file descriptors ----------------------------------------

constexpr char EXT_TIMER_SUPPORT[] = "clap.timer-support";

struct plugin_timer_support_t {
    void(CLAP_CALL* on_timer)(const plugin_t* plugin, clap_id timer_id);
};

struct host_timer_support_t {
    // The host writes an identifier of its own to timer_id. on_timer brings it back, which tells
    // several timers apart, and unregister_timer needs it. The host may lengthen a very short
    // period.
    bool(CLAP_CALL* register_timer)(const host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool(CLAP_CALL* unregister_timer)(const host_t* host, clap_id timer_id);
};

constexpr char EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

using posix_fd_flags_t = uint32_t;
enum : posix_fd_flags_t {
    POSIX_FD_READ = 1 << 0,
    POSIX_FD_WRITE = 1 << 1,
    POSIX_FD_ERROR = 1 << 2,
};

/// on_fd is level-triggered: it comes while the descriptor is ready.
struct plugin_posix_fd_support_t {
    // The handler has to deal with what made the descriptor ready, or the call keeps coming.
    void(CLAP_CALL* on_fd)(const plugin_t* plugin, int fd, posix_fd_flags_t flags);
};

struct host_posix_fd_support_t {
    bool(CLAP_CALL* register_fd)(const host_t* host, int fd, posix_fd_flags_t flags);
    // The new flags replace the old ones. Interest in writing is best dropped here when nothing
    // waits to be written, as a descriptor is writable most of the time.
    bool(CLAP_CALL* modify_fd)(const host_t* host, int fd, posix_fd_flags_t flags);
    bool(CLAP_CALL* unregister_fd)(const host_t* host, int fd);
};

// ---- The host's log and thread check ----------------------------------------------------------

constexpr char EXT_LOG[] = "clap.log";

using log_severity = int32_t;
// These are values, not bits: a message carries one. The last two name the side at fault rather
// than a level above fatal.
enum : log_severity {
    LOG_DEBUG = 0,
    LOG_INFO = 1,
    LOG_WARNING = 2,
    LOG_ERROR = 3,
    LOG_FATAL = 4,
    LOG_HOST_MISBEHAVING = 5,
    LOG_PLUGIN_MISBEHAVING = 6,
};

/// [thread-safe]
struct host_log_t {
    void(CLAP_CALL* log)(const host_t* host, log_severity severity, const char* msg);
};

constexpr char EXT_THREAD_CHECK[] = "clap.thread-check";

/// [thread-safe]
struct host_thread_check_t {
    bool(CLAP_CALL* is_main_thread)(const host_t* host);
    bool(CLAP_CALL* is_audio_thread)(const host_t* host);
};

}  // namespace clap
