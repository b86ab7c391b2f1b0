#pragma once
// A plug-in binary loaded the way a DAW loads it: the library is opened and its exported entry
// is looked up, VSTPluginMain first and then main. Nothing of the plug-in is linked in.

#include "vst/VstAbi.h"

#include <string>

namespace gorak::host {

struct PluginLibrary {
    void* handle = nullptr;
    vst::EntryProc entry = nullptr;
    std::string entryName;  // the symbol that was found
};

/// Opens the library and finds its entry; on failure returns false and says why in error.
bool openPluginLibrary(const std::string& path, PluginLibrary& library, std::string& error);

/// Unloads the library; accepts a library that was never opened.
void closePluginLibrary(PluginLibrary& library);

}  // namespace gorak::host
