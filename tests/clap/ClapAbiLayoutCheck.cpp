// Our CLAP binary-interface layer (clap/ClapAbi.h, clap/ClapExtensions.h) beside the reference
// headers of CLAP 1.1.6, compiled into one program: every record's size and alignment, every
// field's offset, size and type (calls compared argument by argument, our records standing for
// theirs), so also the order of the calls in each record, and every constant and identifier
// string. It prints each mismatch and exits with 1; it needs no test framework, so the Windows
// cross builds build it too and run it under Wine, for the 32-bit layout.

#include "clap/ClapExtensions.h"

#include <clap/clap.h>

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// What a type of ours stands for among the reference's: records map by name, pointers, const,
// arrays and calls map part by part, everything else stays itself.
template <class T>
struct Reference {
    using type = T;
};
// Unwraps one pointer level and hands the pointee back to Reference. A pointer to a call arrives
// here first, since T is then a function type, and goes on to the R(A...) case below.
template <class T>
struct Reference<T*> {
    using type = typename Reference<T>::type*;
};
// Without this case a const record would match the general template and stay ours, because the
// mappings made by GORAK_MAPS_TO name the record without const. For example, const clap::plugin_t*
// goes pointer, const, record, and comes out as const clap_plugin_t*.
template <class T>
struct Reference<const T> {
    using type = const typename Reference<T>::type;
};
// The length is kept and only the element type is mapped, so two arrays of different length still
// come out as different types.
template <class T, size_t N>
struct Reference<T[N]> {
    using type = typename Reference<T>::type[N];
};
// Maps the result and each argument, so a single differing argument makes the whole call differ.
// It matches plain function types only: in C++17 noexcept is part of the type, so a noexcept call
// would stay unmapped and be reported if it took one of our records.
template <class R, class... A>
struct Reference<R(A...)> {
    using type = typename Reference<R>::type(typename Reference<A>::type...);
};

// Pasting builds both names: GORAK_MAPS_TO(host) makes Reference<clap::host_t>::type the global
// ::clap_host_t. These are full specializations, so they have to stand before the first use of
// Reference that would instantiate the same record. The macro brings its own semicolon, hence none
// in the list below.
#define GORAK_MAPS_TO(record)               \
    template <>                             \
    struct Reference<clap::record##_t> {    \
        using type = ::clap_##record##_t;   \
    };

// A record needs its line here both for its own RECORD check and for the calls and fields that
// mention it. If one is left out, ours maps to itself, and each type check that meets it prints a
// mismatch even though the layouts agree. Plain number aliases such as clap_id need no line, since
// they name the same built-in type on both sides.
GORAK_MAPS_TO(version)
GORAK_MAPS_TO(plugin_entry)
GORAK_MAPS_TO(plugin_descriptor)
GORAK_MAPS_TO(plugin_factory)
GORAK_MAPS_TO(plugin)
GORAK_MAPS_TO(host)
GORAK_MAPS_TO(event_header)
GORAK_MAPS_TO(event_note)
GORAK_MAPS_TO(event_note_expression)
GORAK_MAPS_TO(event_param_value)
GORAK_MAPS_TO(event_param_mod)
GORAK_MAPS_TO(event_param_gesture)
GORAK_MAPS_TO(event_transport)
GORAK_MAPS_TO(event_midi)
GORAK_MAPS_TO(event_midi_sysex)
GORAK_MAPS_TO(event_midi2)
GORAK_MAPS_TO(input_events)
GORAK_MAPS_TO(output_events)
GORAK_MAPS_TO(audio_buffer)
GORAK_MAPS_TO(process)
GORAK_MAPS_TO(istream)
GORAK_MAPS_TO(ostream)
GORAK_MAPS_TO(audio_port_info)
GORAK_MAPS_TO(plugin_audio_ports)
GORAK_MAPS_TO(host_audio_ports)
GORAK_MAPS_TO(note_port_info)
GORAK_MAPS_TO(plugin_note_ports)
GORAK_MAPS_TO(host_note_ports)
GORAK_MAPS_TO(param_info)
GORAK_MAPS_TO(plugin_params)
GORAK_MAPS_TO(host_params)
GORAK_MAPS_TO(plugin_state)
GORAK_MAPS_TO(host_state)
GORAK_MAPS_TO(window)
GORAK_MAPS_TO(gui_resize_hints)
GORAK_MAPS_TO(plugin_gui)
GORAK_MAPS_TO(host_gui)
GORAK_MAPS_TO(plugin_timer_support)
GORAK_MAPS_TO(host_timer_support)
GORAK_MAPS_TO(plugin_posix_fd_support)
GORAK_MAPS_TO(host_posix_fd_support)
GORAK_MAPS_TO(host_log)
GORAK_MAPS_TO(host_thread_check)

template <class Ours, class Theirs>
constexpr bool standsFor = std::is_same_v<typename Reference<Ours>::type, Theirs>;

// Counts passed and failed checks alike. The summary prints it, so a run that lost some of its
// checks can be told from a complete one.
int checks = 0;
int mismatches = 0;

// Only counts and prints. A failed check does not stop the run, so one run lists all the
// differences, which a static_assert would instead turn into a failed build.
void check(bool same, const char* what)
{
    ++checks;
    if (!same) {
        ++mismatches;
        std::printf("mismatch: %s\n", what);
    }
}

}  // namespace

// A record: size and alignment; then each field by name: offset, size and type.
#define RECORD(record)                                                                               \
    check(sizeof(clap::record##_t) == sizeof(::clap_##record##_t), "size of " #record);             \
    check(alignof(clap::record##_t) == alignof(::clap_##record##_t), "alignment of " #record);      \
    check(standsFor<clap::record##_t, ::clap_##record##_t>, "the name " #record)
// Fields are looked up by name on both sides, so a name that one side lacks does not compile.
// Exchanged calls show up in the offsets: in a 64-bit build plugin_entry has init at 16 and deinit
// at 24, and swapping them would leave size and type as they were. A field that is not listed is
// noticed only through the record's size, and not even there if it fits into padding.
#define FIELD(record, field)                                                                         \
    check(offsetof(clap::record##_t, field) == offsetof(::clap_##record##_t, field),                 \
          "offset of " #record "." #field);                                                          \
    check(sizeof(clap::record##_t::field) == sizeof(::clap_##record##_t::field),                     \
          "size of " #record "." #field);                                                            \
    check(standsFor<decltype(clap::record##_t::field), decltype(::clap_##record##_t::field)>,       \
          "type of " #record "." #field)
// Compares values, not types. Both sides are widened to long long first, so a signed and an
// unsigned constant cannot agree by conversion: -1 as an int stays -1, while the same bits as a
// uint32_t become 4294967295. The pasted CLAP_ name is expanded again if it is itself a macro.
#define CONSTANT(name) check(static_cast<long long>(clap::name) == static_cast<long long>(CLAP_##name), #name)
// Compares the characters, as the two strings are separate objects with different addresses. Hosts
// and plug-ins match these identifiers as text, so a difference in case or a trailing blank counts
// too.
#define TEXT(name) check(std::strcmp(clap::name, CLAP_##name) == 0, #name)
// Uses no Reference mapping: the two aliases must name the very same type. Equal size is not
// enough, so int and long differ even where both have 32 bits.
#define TYPE(ours, theirs) check(std::is_same_v<clap::ours, ::theirs>, "the type " #ours)

// The checks do not depend on each other; their order only decides the order of the printed
// mismatches. A record or constant added to our headers is covered once it has its lines here and,
// for a record, its GORAK_MAPS_TO line.
int main()
{
    // This record is held by value in the entry, the descriptor and the host, so a difference here
    // would also move the fields that follow it in those three.
    RECORD(version);
    FIELD(version, major);
    FIELD(version, minor);
    FIELD(version, revision);
    CONSTANT(VERSION_MAJOR);
    CONSTANT(VERSION_MINOR);
    CONSTANT(VERSION_REVISION);
    // VERSION is a record, for which C++ supplies no == by itself, so its three members are
    // compared one by one.
    check(clap::VERSION.major == CLAP_VERSION.major && clap::VERSION.minor == CLAP_VERSION.minor
              && clap::VERSION.revision == CLAP_VERSION.revision,
          "VERSION");
    // The two inputs lie on either side of the border the reference draws, which accepts a major
    // version of 1 or more: 1.0.0 is compatible, 0.9.9 is not. The check asks only that both
    // functions give the same answer.
    check(clap::version_is_compatible({1, 0, 0}) == clap_version_is_compatible({1, 0, 0})
              && clap::version_is_compatible({0, 9, 9}) == clap_version_is_compatible({0, 9, 9}),
          "version_is_compatible");
    TYPE(clap_id, clap_id);
    // The largest uint32_t, 4294967295, which is why CONSTANT compares in a type wider than 32
    // bits.
    CONSTANT(INVALID_ID);
    // These two sizes give the lengths of the text arrays in the port and parameter records, so a
    // wrong one would also show in the size and type of those fields.
    CONSTANT(NAME_SIZE);
    CONSTANT(PATH_SIZE);
    TYPE(beattime, clap_beattime);
    TYPE(sectime, clap_sectime);
    // Beat and second positions are fixed-point numbers, and these factors are their unit: with 2
    // to the power 31, two beats are 4294967296. A wrong factor would leave each layout check
    // passing and still misplace the song position.
    CONSTANT(BEATTIME_FACTOR);
    CONSTANT(SECTIME_FACTOR);

    RECORD(plugin_entry);
    FIELD(plugin_entry, clap_version);
    FIELD(plugin_entry, init);
    FIELD(plugin_entry, deinit);
    FIELD(plugin_entry, get_factory);
    // decltype only reads the declaration, so nothing here has to define clap_entry for the
    // program to link. The reference declares the variable const, and so const stands on our side
    // as well.
    check(standsFor<const clap::plugin_entry_t, decltype(::clap_entry)>, "the type of clap_entry");
    // The host finds the entry by this exported name, so it has to spell the variable of the line
    // above exactly.
    check(std::strcmp(clap::ENTRY_SYMBOL, "clap_entry") == 0, "the entry's symbol");

    RECORD(plugin_descriptor);
    FIELD(plugin_descriptor, clap_version);
    FIELD(plugin_descriptor, id);
    FIELD(plugin_descriptor, name);
    FIELD(plugin_descriptor, vendor);
    FIELD(plugin_descriptor, url);
    FIELD(plugin_descriptor, manual_url);
    FIELD(plugin_descriptor, support_url);
    FIELD(plugin_descriptor, version);
    FIELD(plugin_descriptor, description);
    // A pointer to const pointers to const char, so the mapping passes through the pointer and
    // const cases twice before it reaches char.
    FIELD(plugin_descriptor, features);
    TEXT(PLUGIN_FACTORY_ID);
    RECORD(plugin_factory);
    FIELD(plugin_factory, get_plugin_count);
    FIELD(plugin_factory, get_plugin_descriptor);
    FIELD(plugin_factory, create_plugin);

    TYPE(process_status, clap_process_status);
    CONSTANT(PROCESS_ERROR);
    CONSTANT(PROCESS_CONTINUE);
    CONSTANT(PROCESS_CONTINUE_IF_NOT_QUIET);
    CONSTANT(PROCESS_TAIL);
    CONSTANT(PROCESS_SLEEP);
    RECORD(plugin);
    FIELD(plugin, desc);
    FIELD(plugin, plugin_data);
    FIELD(plugin, init);
    FIELD(plugin, destroy);
    FIELD(plugin, activate);
    FIELD(plugin, deactivate);
    FIELD(plugin, start_processing);
    FIELD(plugin, stop_processing);
    FIELD(plugin, reset);
    // Here process is a call inside the plugin record; further down RECORD(process) means the
    // record of that name. The macros append _t to the record's name only, never to the field's.
    FIELD(plugin, process);
    FIELD(plugin, get_extension);
    FIELD(plugin, on_main_thread);
    RECORD(host);
    FIELD(host, clap_version);
    FIELD(host, host_data);
    FIELD(host, name);
    FIELD(host, vendor);
    FIELD(host, url);
    FIELD(host, version);
    FIELD(host, get_extension);
    FIELD(host, request_restart);
    FIELD(host, request_process);
    FIELD(host, request_callback);

    RECORD(event_header);
    // The header takes 16 bytes: size at 0, time at 4, space_id at 8, type at 10, flags at 12.
    // Since space_id and type are both 16-bit numbers, only the offsets would reveal that they had
    // been exchanged.
    FIELD(event_header, size);
    FIELD(event_header, time);
    FIELD(event_header, space_id);
    FIELD(event_header, type);
    FIELD(event_header, flags);
    CONSTANT(CORE_EVENT_SPACE_ID);
    CONSTANT(EVENT_IS_LIVE);
    CONSTANT(EVENT_DONT_RECORD);
    CONSTANT(EVENT_NOTE_ON);
    CONSTANT(EVENT_NOTE_OFF);
    CONSTANT(EVENT_NOTE_CHOKE);
    CONSTANT(EVENT_NOTE_END);
    CONSTANT(EVENT_NOTE_EXPRESSION);
    CONSTANT(EVENT_PARAM_VALUE);
    CONSTANT(EVENT_PARAM_MOD);
    CONSTANT(EVENT_PARAM_GESTURE_BEGIN);
    CONSTANT(EVENT_PARAM_GESTURE_END);
    CONSTANT(EVENT_TRANSPORT);
    CONSTANT(EVENT_MIDI);
    CONSTANT(EVENT_MIDI_SYSEX);
    CONSTANT(EVENT_MIDI2);
    RECORD(event_note);
    // An event travels as a pointer to its header and is cast back to the full record by its type,
    // so the header has to stay at the offset the reference gives it, at the front.
    FIELD(event_note, header);
    FIELD(event_note, note_id);
    FIELD(event_note, port_index);
    FIELD(event_note, channel);
    FIELD(event_note, key);
    FIELD(event_note, velocity);
    TYPE(note_expression, clap_note_expression);
    CONSTANT(NOTE_EXPRESSION_VOLUME);
    CONSTANT(NOTE_EXPRESSION_PAN);
    CONSTANT(NOTE_EXPRESSION_TUNING);
    CONSTANT(NOTE_EXPRESSION_VIBRATO);
    CONSTANT(NOTE_EXPRESSION_EXPRESSION);
    CONSTANT(NOTE_EXPRESSION_BRIGHTNESS);
    CONSTANT(NOTE_EXPRESSION_PRESSURE);
    RECORD(event_note_expression);
    FIELD(event_note_expression, header);
    FIELD(event_note_expression, expression_id);
    FIELD(event_note_expression, note_id);
    FIELD(event_note_expression, port_index);
    FIELD(event_note_expression, channel);
    FIELD(event_note_expression, key);
    FIELD(event_note_expression, value);
    RECORD(event_param_value);
    FIELD(event_param_value, header);
    FIELD(event_param_value, param_id);
    FIELD(event_param_value, cookie);
    FIELD(event_param_value, note_id);
    FIELD(event_param_value, port_index);
    FIELD(event_param_value, channel);
    FIELD(event_param_value, key);
    FIELD(event_param_value, value);
    RECORD(event_param_mod);
    FIELD(event_param_mod, header);
    FIELD(event_param_mod, param_id);
    FIELD(event_param_mod, cookie);
    FIELD(event_param_mod, note_id);
    FIELD(event_param_mod, port_index);
    FIELD(event_param_mod, channel);
    FIELD(event_param_mod, key);
    // The one field whose name differs from event_param_value, where the same place is called
    // value.
    FIELD(event_param_mod, amount);
    RECORD(event_param_gesture);
    FIELD(event_param_gesture, header);
    FIELD(event_param_gesture, param_id);
    // The flags are single bits joined with |, so a wrong one would not disturb the layout but
    // would be read as another statement about the transport.
    CONSTANT(TRANSPORT_HAS_TEMPO);
    CONSTANT(TRANSPORT_HAS_BEATS_TIMELINE);
    CONSTANT(TRANSPORT_HAS_SECONDS_TIMELINE);
    CONSTANT(TRANSPORT_HAS_TIME_SIGNATURE);
    CONSTANT(TRANSPORT_IS_PLAYING);
    CONSTANT(TRANSPORT_IS_RECORDING);
    CONSTANT(TRANSPORT_IS_LOOP_ACTIVE);
    CONSTANT(TRANSPORT_IS_WITHIN_PRE_ROLL);
    RECORD(event_transport);
    FIELD(event_transport, header);
    FIELD(event_transport, flags);
    // A 64-bit number after 20 bytes of header and flags. Where such numbers are aligned to 8
    // bytes it starts at 24, behind 4 bytes of padding; where a 32-bit ABI aligns them to 4 it
    // starts at 20. Both sides are built by the same compiler, so the comparison holds either way.
    FIELD(event_transport, song_pos_beats);
    FIELD(event_transport, song_pos_seconds);
    FIELD(event_transport, tempo);
    FIELD(event_transport, tempo_inc);
    FIELD(event_transport, loop_start_beats);
    FIELD(event_transport, loop_end_beats);
    FIELD(event_transport, loop_start_seconds);
    FIELD(event_transport, loop_end_seconds);
    FIELD(event_transport, bar_start);
    FIELD(event_transport, bar_number);
    FIELD(event_transport, tsig_num);
    FIELD(event_transport, tsig_denom);
    RECORD(event_midi);
    FIELD(event_midi, header);
    FIELD(event_midi, port_index);
    FIELD(event_midi, data);
    RECORD(event_midi_sysex);
    FIELD(event_midi_sysex, header);
    FIELD(event_midi_sysex, port_index);
    FIELD(event_midi_sysex, buffer);
    FIELD(event_midi_sysex, size);
    RECORD(event_midi2);
    FIELD(event_midi2, header);
    FIELD(event_midi2, port_index);
    FIELD(event_midi2, data);
    RECORD(input_events);
    FIELD(input_events, ctx);
    FIELD(input_events, size);
    // The result is a pointer to one of our records too, so this check relies on the function case
    // mapping the return type as well as the arguments.
    FIELD(input_events, get);
    RECORD(output_events);
    FIELD(output_events, ctx);
    FIELD(output_events, try_push);

    RECORD(audio_buffer);
    FIELD(audio_buffer, data32);
    FIELD(audio_buffer, data64);
    FIELD(audio_buffer, channel_count);
    FIELD(audio_buffer, latency);
    FIELD(audio_buffer, constant_mask);
    RECORD(process);
    FIELD(process, steady_time);
    FIELD(process, frames_count);
    FIELD(process, transport);
    // The inputs point to const buffers and the outputs to writable ones. The mapping keeps const,
    // so losing it on one side is reported.
    FIELD(process, audio_inputs);
    FIELD(process, audio_outputs);
    FIELD(process, audio_inputs_count);
    FIELD(process, audio_outputs_count);
    FIELD(process, in_events);
    FIELD(process, out_events);
    RECORD(istream);
    FIELD(istream, ctx);
    FIELD(istream, read);
    RECORD(ostream);
    FIELD(ostream, ctx);
    FIELD(ostream, write);

    TEXT(PLUGIN_FEATURE_INSTRUMENT);
    TEXT(PLUGIN_FEATURE_AUDIO_EFFECT);
    TEXT(PLUGIN_FEATURE_NOTE_EFFECT);
    TEXT(PLUGIN_FEATURE_ANALYZER);
    TEXT(PLUGIN_FEATURE_SYNTHESIZER);
    TEXT(PLUGIN_FEATURE_MONO);
    TEXT(PLUGIN_FEATURE_STEREO);

    TEXT(EXT_AUDIO_PORTS);
    TEXT(PORT_MONO);
    TEXT(PORT_STEREO);
    CONSTANT(AUDIO_PORT_IS_MAIN);
    CONSTANT(AUDIO_PORT_SUPPORTS_64BITS);
    CONSTANT(AUDIO_PORT_PREFERS_64BITS);
    CONSTANT(AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE);
    RECORD(audio_port_info);
    FIELD(audio_port_info, id);
    FIELD(audio_port_info, name);
    FIELD(audio_port_info, flags);
    FIELD(audio_port_info, channel_count);
    FIELD(audio_port_info, port_type);
    FIELD(audio_port_info, in_place_pair);
    RECORD(plugin_audio_ports);
    FIELD(plugin_audio_ports, count);
    FIELD(plugin_audio_ports, get);
    CONSTANT(AUDIO_PORTS_RESCAN_NAMES);
    CONSTANT(AUDIO_PORTS_RESCAN_FLAGS);
    CONSTANT(AUDIO_PORTS_RESCAN_CHANNEL_COUNT);
    CONSTANT(AUDIO_PORTS_RESCAN_PORT_TYPE);
    CONSTANT(AUDIO_PORTS_RESCAN_IN_PLACE_PAIR);
    CONSTANT(AUDIO_PORTS_RESCAN_LIST);
    RECORD(host_audio_ports);
    FIELD(host_audio_ports, is_rescan_flag_supported);
    FIELD(host_audio_ports, rescan);

    TEXT(EXT_NOTE_PORTS);
    CONSTANT(NOTE_DIALECT_CLAP);
    CONSTANT(NOTE_DIALECT_MIDI);
    CONSTANT(NOTE_DIALECT_MIDI_MPE);
    CONSTANT(NOTE_DIALECT_MIDI2);
    RECORD(note_port_info);
    FIELD(note_port_info, id);
    FIELD(note_port_info, supported_dialects);
    FIELD(note_port_info, preferred_dialect);
    FIELD(note_port_info, name);
    RECORD(plugin_note_ports);
    FIELD(plugin_note_ports, count);
    FIELD(plugin_note_ports, get);
    CONSTANT(NOTE_PORTS_RESCAN_ALL);
    CONSTANT(NOTE_PORTS_RESCAN_NAMES);
    RECORD(host_note_ports);
    FIELD(host_note_ports, supported_dialects);
    FIELD(host_note_ports, rescan);

    TEXT(EXT_PARAMS);
    TYPE(param_info_flags, clap_param_info_flags);
    CONSTANT(PARAM_IS_STEPPED);
    CONSTANT(PARAM_IS_PERIODIC);
    CONSTANT(PARAM_IS_HIDDEN);
    CONSTANT(PARAM_IS_READONLY);
    CONSTANT(PARAM_IS_BYPASS);
    CONSTANT(PARAM_IS_AUTOMATABLE);
    CONSTANT(PARAM_IS_AUTOMATABLE_PER_NOTE_ID);
    CONSTANT(PARAM_IS_AUTOMATABLE_PER_KEY);
    CONSTANT(PARAM_IS_AUTOMATABLE_PER_CHANNEL);
    CONSTANT(PARAM_IS_AUTOMATABLE_PER_PORT);
    CONSTANT(PARAM_IS_MODULATABLE);
    CONSTANT(PARAM_IS_MODULATABLE_PER_NOTE_ID);
    CONSTANT(PARAM_IS_MODULATABLE_PER_KEY);
    CONSTANT(PARAM_IS_MODULATABLE_PER_CHANNEL);
    CONSTANT(PARAM_IS_MODULATABLE_PER_PORT);
    CONSTANT(PARAM_REQUIRES_PROCESS);
    RECORD(param_info);
    FIELD(param_info, id);
    FIELD(param_info, flags);
    FIELD(param_info, cookie);
    FIELD(param_info, name);
    FIELD(param_info, module);
    FIELD(param_info, min_value);
    FIELD(param_info, max_value);
    FIELD(param_info, default_value);
    RECORD(plugin_params);
    FIELD(plugin_params, count);
    FIELD(plugin_params, get_info);
    FIELD(plugin_params, get_value);
    FIELD(plugin_params, value_to_text);
    FIELD(plugin_params, text_to_value);
    FIELD(plugin_params, flush);
    TYPE(param_rescan_flags, clap_param_rescan_flags);
    CONSTANT(PARAM_RESCAN_VALUES);
    CONSTANT(PARAM_RESCAN_TEXT);
    CONSTANT(PARAM_RESCAN_INFO);
    CONSTANT(PARAM_RESCAN_ALL);
    TYPE(param_clear_flags, clap_param_clear_flags);
    CONSTANT(PARAM_CLEAR_ALL);
    CONSTANT(PARAM_CLEAR_AUTOMATIONS);
    CONSTANT(PARAM_CLEAR_MODULATIONS);
    RECORD(host_params);
    FIELD(host_params, rescan);
    FIELD(host_params, clear);
    FIELD(host_params, request_flush);

    TEXT(EXT_STATE);
    RECORD(plugin_state);
    FIELD(plugin_state, save);
    FIELD(plugin_state, load);
    RECORD(host_state);
    FIELD(host_state, mark_dirty);

    TEXT(EXT_GUI);
    TEXT(WINDOW_API_WIN32);
    TEXT(WINDOW_API_COCOA);
    TEXT(WINDOW_API_X11);
    TEXT(WINDOW_API_WAYLAND);
    // The window handles are pointers for Win32 and Cocoa but an unsigned long for X11. That type
    // has 8 bytes on 64-bit Linux and 4 on 64-bit Windows, so a fixed-width type in its place
    // would not match on each platform.
    TYPE(hwnd, clap_hwnd);
    TYPE(nsview, clap_nsview);
    TYPE(xwnd, clap_xwnd);
    RECORD(window);
    FIELD(window, api);
    // The four handles share one anonymous union behind api, so their offsets are equal: 8 in a
    // 64-bit build and 4 in a 32-bit one. Members of an anonymous union are named as if they
    // belonged to the record, which lets FIELD reach them.
    FIELD(window, cocoa);
    FIELD(window, x11);
    FIELD(window, win32);
    FIELD(window, ptr);
    RECORD(gui_resize_hints);
    FIELD(gui_resize_hints, can_resize_horizontally);
    FIELD(gui_resize_hints, can_resize_vertically);
    FIELD(gui_resize_hints, preserve_aspect_ratio);
    FIELD(gui_resize_hints, aspect_ratio_width);
    FIELD(gui_resize_hints, aspect_ratio_height);
    RECORD(plugin_gui);
    FIELD(plugin_gui, is_api_supported);
    FIELD(plugin_gui, get_preferred_api);
    FIELD(plugin_gui, create);
    FIELD(plugin_gui, destroy);
    FIELD(plugin_gui, set_scale);
    FIELD(plugin_gui, get_size);
    FIELD(plugin_gui, can_resize);
    FIELD(plugin_gui, get_resize_hints);
    FIELD(plugin_gui, adjust_size);
    FIELD(plugin_gui, set_size);
    FIELD(plugin_gui, set_parent);
    FIELD(plugin_gui, set_transient);
    FIELD(plugin_gui, suggest_title);
    FIELD(plugin_gui, show);
    FIELD(plugin_gui, hide);
    RECORD(host_gui);
    FIELD(host_gui, resize_hints_changed);
    FIELD(host_gui, request_resize);
    FIELD(host_gui, request_show);
    FIELD(host_gui, request_hide);
    FIELD(host_gui, closed);

    TEXT(EXT_TIMER_SUPPORT);
    RECORD(plugin_timer_support);
    FIELD(plugin_timer_support, on_timer);
    RECORD(host_timer_support);
    FIELD(host_timer_support, register_timer);
    FIELD(host_timer_support, unregister_timer);
    TEXT(EXT_POSIX_FD_SUPPORT);
    // This alias carries _t in its own name, and TYPE appends nothing, so both names are written
    // out in full.
    TYPE(posix_fd_flags_t, clap_posix_fd_flags_t);
    CONSTANT(POSIX_FD_READ);
    CONSTANT(POSIX_FD_WRITE);
    CONSTANT(POSIX_FD_ERROR);
    RECORD(plugin_posix_fd_support);
    FIELD(plugin_posix_fd_support, on_fd);
    RECORD(host_posix_fd_support);
    FIELD(host_posix_fd_support, register_fd);
    FIELD(host_posix_fd_support, modify_fd);
    FIELD(host_posix_fd_support, unregister_fd);

    TEXT(EXT_LOG);
    TYPE(log_severity, clap_log_severity);
    CONSTANT(LOG_DEBUG);
    CONSTANT(LOG_INFO);
    CONSTANT(LOG_WARNING);
    CONSTANT(LOG_ERROR);
    CONSTANT(LOG_FATAL);
    CONSTANT(LOG_HOST_MISBEHAVING);
    CONSTANT(LOG_PLUGIN_MISBEHAVING);
    RECORD(host_log);
    // The severity is one of the arguments of this call, so a wrong log_severity alias would be
    // reported here as well as in its own check.
    FIELD(host_log, log);
    TEXT(EXT_THREAD_CHECK);
    RECORD(host_thread_check);
    FIELD(host_thread_check, is_main_thread);
    FIELD(host_thread_check, is_audio_thread);

    // Printed on success too. The width comes from the pointer size of this build, 4 bytes giving
    // 32 and 8 giving 64, so the output shows which layout was compared.
    std::printf("%d checks against the CLAP %u.%u.%u reference headers (%d-bit): %d mismatches\n", checks,
                CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION, static_cast<int>(sizeof(void*) * 8),
                mismatches);
    // The count itself is not returned: an exit status often keeps only 8 bits, and 256 mismatches
    // would then read as 0, a success.
    return mismatches == 0 ? 0 : 1;
}
