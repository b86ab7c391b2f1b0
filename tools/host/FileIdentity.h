#pragma once
// Which file a path names, by device and file number rather than by name, so that two paths
// (a link, "./x", a relative and an absolute path) that reach one file compare equal.

#include <cstdint>
#include <string>

namespace gorak::host {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// False when path names no file that can be looked at (it does not exist yet, for example).
bool identifyFile(const std::string& path, FileIdentity& identity);

/// True when both paths name one existing file.
bool isSameFile(const std::string& first, const std::string& second);

}  // namespace gorak::host
