#pragma once
// What a CLAP host lists of Gorak before making it: the descriptor of the library's one plug-in.
// Its id is Gorak's for good: hosts store their projects by it.

#include "clap/ClapAbi.h"

namespace gorak {

constexpr char kClapPluginId[] = "gorak.synth";

/// The descriptor, the same for the whole life of the library.
const clap::plugin_descriptor_t& clapDescriptor();

}  // namespace gorak
