#pragma once
// The CLAP binary interface, version 1.1.6, as plug-in and host meet in memory: the exported
// entry, the plug-in factory, the descriptor, the plug-in and host records, the process record,
// the events and the streams. The extensions Gorak and its host tool use are in
// ClapExtensions.h. Records and fields keep their published names, without the clap_ prefix,
// inside the namespace clap; constants drop the CLAP_ prefix (clap::EVENT_NOTE_ON). Everything is
// plain C layout: tests/clap/ClapAbiLayoutCheck.cpp compares each record, field, call and
// identifier with the reference headers.
//
// Threads, as CLAP marks each call: [main-thread] calls come from the host's main thread, one at a
// time; [audio-thread] calls from whichever thread the host processes on, never two at once;
// [thread-safe] calls from any thread.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

namespace clap {

/// A parameter's, port's or timer's identifier (its published name kept: a field is called id).
using clap_id = uint32_t;
constexpr clap_id INVALID_ID = UINT32_MAX;

enum : uint32_t {
    NAME_SIZE = 256,   // capacity of a name shown to the user
    PATH_SIZE = 1024,  // capacity of a module path ("Oscillators/Wavetable 1"), not a file path
};

struct version_t {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

constexpr uint32_t VERSION_MAJOR = 1;
constexpr uint32_t VERSION_MINOR = 1;
constexpr uint32_t VERSION_REVISION = 6;
constexpr version_t VERSION = {VERSION_MAJOR, VERSION_MINOR, VERSION_REVISION};

/// Versions 0.x were the development stage; every 1.x is compatible.
constexpr bool version_is_compatible(const version_t& v) { return v.major >= 1; }

/// Beats and seconds in fixed point: a value times the factor, rounded.
using beattime = int64_t;
using sectime = int64_t;
constexpr int64_t BEATTIME_FACTOR = int64_t{1} << 31;
constexpr int64_t SECTIME_FACTOR = int64_t{1} << 31;

struct host_t;
struct plugin_t;
struct process_t;

// ---- The entry and the factory --------------------------------------------------------------

/// The library's one exported symbol, clap_entry. init is called first and once; deinit last;
/// get_factory answers a factory's identifier with the factory, or null. [thread-safe]
struct plugin_entry_t {
    version_t clap_version;
    bool(CLAP_CALL* init)(const char* plugin_path);
    void(CLAP_CALL* deinit)(void);
    const void*(CLAP_CALL* get_factory)(const char* factory_id);
};

constexpr char ENTRY_SYMBOL[] = "clap_entry";

struct plugin_descriptor_t {
    version_t clap_version;
    const char* id;  // mandatory: a reverse-domain identifier
    const char* name;  // mandatory
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;  // null-terminated array
};

constexpr char PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

/// [thread-safe]; create_plugin may not call the host.
struct plugin_factory_t {
    uint32_t(CLAP_CALL* get_plugin_count)(const plugin_factory_t* factory);
    const plugin_descriptor_t*(CLAP_CALL* get_plugin_descriptor)(const plugin_factory_t* factory, uint32_t index);
    const plugin_t*(CLAP_CALL* create_plugin)(const plugin_factory_t* factory, const host_t* host,
                                              const char* plugin_id);
};

// ---- Plug-in and host -----------------------------------------------------------------------

using process_status = int32_t;
enum : process_status {
    PROCESS_ERROR = 0,
    PROCESS_CONTINUE = 1,
    PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    PROCESS_TAIL = 3,
    PROCESS_SLEEP = 4,
};

/// The plug-in object. init, destroy, activate, deactivate and on_main_thread: [main-thread];
/// start_processing, stop_processing, reset and process: [audio-thread] while active;
/// get_extension: [thread-safe].
struct plugin_t {
    const plugin_descriptor_t* desc;
    void* plugin_data;  // the plug-in's own pointer
    bool(CLAP_CALL* init)(const plugin_t* plugin);
    void(CLAP_CALL* destroy)(const plugin_t* plugin);
    bool(CLAP_CALL* activate)(const plugin_t* plugin, double sample_rate, uint32_t min_frames_count,
                              uint32_t max_frames_count);
    void(CLAP_CALL* deactivate)(const plugin_t* plugin);
    bool(CLAP_CALL* start_processing)(const plugin_t* plugin);
    void(CLAP_CALL* stop_processing)(const plugin_t* plugin);
    void(CLAP_CALL* reset)(const plugin_t* plugin);
    process_status(CLAP_CALL* process)(const plugin_t* plugin, const process_t* process);
    const void*(CLAP_CALL* get_extension)(const plugin_t* plugin, const char* id);
    void(CLAP_CALL* on_main_thread)(const plugin_t* plugin);
};

/// What the host gives the plug-in; every call [thread-safe].
struct host_t {
    version_t clap_version;
    void* host_data;  // the host's own pointer
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void*(CLAP_CALL* get_extension)(const host_t* host, const char* extension_id);
    void(CLAP_CALL* request_restart)(const host_t* host);
    void(CLAP_CALL* request_process)(const host_t* host);
    void(CLAP_CALL* request_callback)(const host_t* host);
};

// ---- Events ---------------------------------------------------------------------------------

struct event_header_t {
    uint32_t size;  // the whole event's size, this header included
    uint32_t time;  // frame in the block
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

constexpr uint16_t CORE_EVENT_SPACE_ID = 0;

enum event_flags : uint32_t {
    EVENT_IS_LIVE = 1 << 0,
    EVENT_DONT_RECORD = 1 << 1,
};

/// event_header_t::type in the core space.
enum : uint16_t {
    EVENT_NOTE_ON,
    EVENT_NOTE_OFF,
    EVENT_NOTE_CHOKE,
    EVENT_NOTE_END,
    EVENT_NOTE_EXPRESSION,
    EVENT_PARAM_VALUE,
    EVENT_PARAM_MOD,
    EVENT_PARAM_GESTURE_BEGIN,
    EVENT_PARAM_GESTURE_END,
    EVENT_TRANSPORT,
    EVENT_MIDI,
    EVENT_MIDI_SYSEX,
    EVENT_MIDI2,
};

/// Note on, off, choke and end. A note on of velocity 0 is a note on. In choke and end events
/// -1 in key or channel matches every one.
struct event_note_t {
    event_header_t header;
    int32_t note_id;  // -1 when not given
    int16_t port_index;
    int16_t channel;  // 0..15
    int16_t key;      // 0..127
    double velocity;  // 0..1
};

using note_expression = int32_t;
enum : note_expression {
    NOTE_EXPRESSION_VOLUME,
    NOTE_EXPRESSION_PAN,
    NOTE_EXPRESSION_TUNING,
    NOTE_EXPRESSION_VIBRATO,
    NOTE_EXPRESSION_EXPRESSION,
    NOTE_EXPRESSION_BRIGHTNESS,
    NOTE_EXPRESSION_PRESSURE,
};

struct event_note_expression_t {
    event_header_t header;
    note_expression expression_id;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

struct event_param_value_t {
    event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;  // -1 with port, channel and key -1: the parameter as a whole
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

struct event_param_mod_t {
    event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;
};

struct event_param_gesture_t {
    event_header_t header;
    clap_id param_id;
};

enum transport_flags : uint32_t {
    TRANSPORT_HAS_TEMPO = 1 << 0,
    TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    TRANSPORT_IS_PLAYING = 1 << 4,
    TRANSPORT_IS_RECORDING = 1 << 5,
    TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};

struct event_transport_t {
    event_header_t header;
    uint32_t flags;  // transport_flags
    beattime song_pos_beats;
    sectime song_pos_seconds;
    double tempo;      // beats per minute
    double tempo_inc;  // per sample, until the next transport event
    beattime loop_start_beats;
    beattime loop_end_beats;
    sectime loop_start_seconds;
    sectime loop_end_seconds;
    beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

struct event_midi_t {
    event_header_t header;
    uint16_t port_index;
    uint8_t data[3];
};

struct event_midi_sysex_t {
    event_header_t header;
    uint16_t port_index;
    const uint8_t* buffer;
    uint32_t size;
};

struct event_midi2_t {
    event_header_t header;
    uint16_t port_index;
    uint32_t data[4];
};

/// The host's events for one block, sorted by time. [audio-thread]
struct input_events_t {
    void* ctx;
    uint32_t(CLAP_CALL* size)(const input_events_t* list);
    const event_header_t*(CLAP_CALL* get)(const input_events_t* list, uint32_t index);
};

/// The plug-in's events for the host, pushed in time order; try_push copies the event.
struct output_events_t {
    void* ctx;
    bool(CLAP_CALL* try_push)(const output_events_t* list, const event_header_t* event);
};

// ---- Process --------------------------------------------------------------------------------

struct audio_buffer_t {
    float** data32;  // one of data32 and data64 is set
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;  // bit c: every sample of channel c equals its first
};

struct process_t {
    int64_t steady_time;  // -1 when the host has none
    uint32_t frames_count;
    const event_transport_t* transport;  // the time at frame 0; null for a free-running host
    const audio_buffer_t* audio_inputs;
    audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const input_events_t* in_events;
    const output_events_t* out_events;
};

// ---- Streams --------------------------------------------------------------------------------

/// read: the bytes read, 0 at the end, -1 on an error; a read may give fewer bytes than asked.
struct istream_t {
    void* ctx;
    int64_t(CLAP_CALL* read)(const istream_t* stream, void* buffer, uint64_t size);
};

/// write: the bytes written (possibly fewer than given), -1 on an error.
struct ostream_t {
    void* ctx;
    int64_t(CLAP_CALL* write)(const ostream_t* stream, const void* buffer, uint64_t size);
};

// ---- Features for the descriptor ------------------------------------------------------------

constexpr char PLUGIN_FEATURE_INSTRUMENT[] = "instrument";
constexpr char PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
constexpr char PLUGIN_FEATURE_NOTE_EFFECT[] = "note-effect";
constexpr char PLUGIN_FEATURE_ANALYZER[] = "analyzer";
constexpr char PLUGIN_FEATURE_SYNTHESIZER[] = "synthesizer";
constexpr char PLUGIN_FEATURE_MONO[] = "mono";
constexpr char PLUGIN_FEATURE_STEREO[] = "stereo";

}  // namespace clap
