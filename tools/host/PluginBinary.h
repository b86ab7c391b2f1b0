#pragma once
// What a plug-in file is, checked before the system's loader maps it: a loader that maps a cut
// file dies by SIGBUS at the first page past its end, and its own messages for a file of another
// platform ("invalid ELF header") do not say what the file is. This reads the headers of an ELF
// shared library (Linux) or a PE DLL (Windows) and checks them against the platform gorak-host
// was built for, and that the file holds every byte its headers point at.

#include <string>

namespace gorak::host {

/// True for a library of this platform's kind and processor whose headers and segments all lie
/// inside the file; false with a message that says what the file is and what to load instead.
bool checkPluginBinary(const std::string& path, std::string& error);

}  // namespace gorak::host
