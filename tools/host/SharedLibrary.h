#pragma once
// A plug-in's library opened the way a DAW opens it, whatever its format: checked first (see
// PluginBinary.h), then loaded by the system's loader; its symbols looked up by name.

#include <string>

namespace gorak::host {

/// The loaded library, or null with the reason in error.
void* loadSharedLibrary(const std::string& path, std::string& error);
/// The symbol's address, or null.
void* findLibrarySymbol(void* library, const char* name);
void unloadSharedLibrary(void* library);

}  // namespace gorak::host
