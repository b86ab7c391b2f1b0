#pragma once
// One plug-in object made from a loaded library, and the host's side of talking to it: the
// dispatcher and the entries of its AEffect record, nothing else.

#include "tools/host/PluginLibrary.h"

#include <cstdint>
#include <string>

namespace gorak::host {

/// Calls the library's entry with gorak-host's callback. Null, with the reason in error, when the
/// entry gives no effect record or one without the VST magic.
vst::AEffect* instantiatePlugin(const PluginLibrary& library, std::string& error);

intptr_t dispatch(vst::AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                  void* ptr = nullptr, float opt = 0.0f);

/// The index of the parameter whose name is name, or -1.
int32_t findParameter(vst::AEffect* effect, const std::string& name);

}  // namespace gorak::host
