#pragma once
// A file written so that nothing half-written is ever left under its name. The bytes go into a
// temporary file beside the target, which replaces the target only when commit() has written,
// flushed and synced all of it; until then an older file of that name stays as it was, and on
// any failure, or when the object goes without a commit, the temporary file is removed.
//
// "-" is standard output, and a path that names an existing device or pipe (/dev/null, a FIFO)
// is written in place: neither can be replaced by a rename.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

class OutputFile {
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// False with the system's reason in error.
    bool open(const std::string& path, std::string& error);
    /// Buffered; false with the reason at the first write that fails, after which the file is
    /// discarded and every further call fails.
    bool write(const void* bytes, size_t count, std::string& error);
    /// Everything written, synced, and renamed over the target.
    bool commit(std::string& error);
    /// Closes and removes the temporary file; the target is left as it was.
    void discard();

    bool isStandardOutput() const { return standardOutput; }
    /// True for a file that a rename puts into place (not standard output, a device or a pipe).
    bool isReplacedWhole() const { return !temporary.empty(); }
    const std::string& temporaryPath() const { return temporary; }

    /// The name of the temporary file beside a target: ".NAME.gorak-" and a unique ending.
    static std::string temporaryPrefix(const std::string& target);

private:
    std::string target;
    std::string temporary;  // empty when writing in place
    int descriptor = -1;
    bool standardOutput = false;
    bool failed = false;
    std::vector<uint8_t> buffer;
    size_t buffered = 0;

    bool flush(std::string& error);
    void closeDescriptor();
    std::string failure(const char* what, int number) const;
};

}  // namespace gorak::host
