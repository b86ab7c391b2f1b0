#pragma once
// Gorak's own CLAP extension, for hosts that list a plug-in's programs and load them: CLAP 1.1.6
// has no way for a plug-in to offer the presets it carries (only a draft that loads preset files,
// which Gorak has none of: its programs live in the binary). A host that knows this extension asks
// get_extension(plugin, "gorak.program-list/1") and gets this record; every host reaches the
// programs with MIDI program changes 0..63 as well, and the editor steps through them.
//
// Every call is [main-thread]. select makes a program current with its values, as a MIDI program
// change does, and then asks the host to rescan the parameter values (params' rescan with
// PARAM_RESCAN_VALUES) and marks the state dirty.

#include "clap/ClapAbi.h"

namespace gorak {

constexpr char kClapProgramListExtension[] = "gorak.program-list/1";

struct ClapProgramList {
    /// The number of programs: 64.
    uint32_t(CLAP_CALL* count)(const clap::plugin_t* plugin);
    /// Copies program index's name, cut to capacity bytes with its terminating zero; false for an
    /// index past the count, a null buffer or no capacity.
    bool(CLAP_CALL* get_name)(const clap::plugin_t* plugin, uint32_t index, char* name, uint32_t capacity);
    /// The program that is current.
    uint32_t(CLAP_CALL* current)(const clap::plugin_t* plugin);
    /// Makes program index current; false (and nothing changed) for an index past the count.
    bool(CLAP_CALL* select)(const clap::plugin_t* plugin, uint32_t index);
};

}  // namespace gorak
