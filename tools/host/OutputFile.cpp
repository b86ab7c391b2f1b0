/*
 * Collects written bytes in a fixed buffer and passes them to a descriptor, which is a new
 * temporary file, an existing special file or standard output. open() picks which, write() fills
 * the buffer and flush() empties it; for a temporary file commit() then syncs, closes and renames,
 * in that order. An empty temporary name marks the cases without a rename, and a descriptor of -1
 * means nothing is open. A failed write, sync, close or rename ends in discard(). The system
 * helpers exist once for Windows and once for POSIX, both reporting through errno.
 */
#include "tools/host/OutputFile.h"

#include "tools/host/InterruptSignals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <unistd.h>
#endif

namespace gorak::host {

namespace {

/// Large enough that a render makes few system calls, small enough to stay out of the way.
constexpr size_t kBufferBytes = 256 * 1024;

constexpr int kStandardOutput = 1;

// Keeps the closing slash so that a name can be appended directly; a bare file name gives an empty
// directory.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

#if defined(_WIN32)
int writeSome(int descriptor, const uint8_t* bytes, size_t count)
{
    // _write takes an unsigned count and returns an int, so a huge count is capped; flush() sends
    // the rest in further calls.
    const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
    return _write(descriptor, bytes, chunk);
}

int syncFile(int descriptor)
{
    return _commit(descriptor);
}

int closeFile(int descriptor)
{
    return _close(descriptor);
}

/// Creates a new file of a unique name starting with prefix; -1 with errno set when it cannot.
int createTemporary(const std::string& prefix, const std::string&, std::string& path)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char ending[48];
        std::snprintf(ending, sizeof ending, "%lu-%lu-%u", static_cast<unsigned long>(_getpid()),
                      static_cast<unsigned long>(GetTickCount()), counter++);
        path = prefix + ending;
        const int descriptor = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        // _O_EXCL makes the open fail with EEXIST when the name is taken. Only then is the next
        // counter value tried; other errors are returned at once.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool replaceFile(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return true;
    // MoveFileExA reports through GetLastError, but commit() builds its message from errno.
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

std::string resolvedTarget(const std::string& path)
{
    return path;
}

bool isRegularOrAbsent(const std::string& path, bool& exists, bool& isDirectory)
{
    struct _stat64 status;
    exists = _stat64(path.c_str(), &status) == 0;
    isDirectory = exists && (status.st_mode & _S_IFDIR) != 0;
    return !exists || (status.st_mode & _S_IFREG) != 0;
}

int openInPlace(const std::string& path)
{
    return _open(path.c_str(), _O_WRONLY | _O_BINARY);
}
#else
ssize_t writeSome(int descriptor, const uint8_t* bytes, size_t count)
{
    return ::write(descriptor, bytes, count);
}

int syncFile(int descriptor)
{
    return fsync(descriptor);
}

int closeFile(int descriptor)
{
    return close(descriptor);
}

/// The mode a new file gets (0666 less the umask), or the mode of the file being replaced.
mode_t modeFor(const std::string& target)
{
    struct stat status;
    if (stat(target.c_str(), &status) == 0)
        return status.st_mode & 07777;
    // umask can be read only by setting it, so the old mask is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int createTemporary(const std::string& prefix, const std::string& target, std::string& path)
{
    std::vector<char> pattern(prefix.begin(), prefix.end());
    for (const char c : std::string("XXXXXX"))
        pattern.push_back(c);
    // mkstemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
    pattern.push_back('\0');
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        return -1;
    path = pattern.data();
    // mkstemp creates the file with mode 0600; without this step the finished output would keep
    // that mode.
    if (fchmod(descriptor, modeFor(target)) != 0) {
        // close and unlink may change errno, which open() reports.
        const int number = errno;
        close(descriptor);
        unlink(path.c_str());
        errno = number;
        return -1;
    }
    return descriptor;
}

bool replaceFile(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

/// Through a symbolic link to the file it names, so that the rename replaces that file and not
/// the link.
std::string resolvedTarget(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool isRegularOrAbsent(const std::string& path, bool& exists, bool& isDirectory)
{
    struct stat status;
    exists = stat(path.c_str(), &status) == 0;
    isDirectory = exists && S_ISDIR(status.st_mode);
    return !exists || S_ISREG(status.st_mode);
}

int openInPlace(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
}
#endif

}  // namespace

OutputFile::OutputFile() = default;

OutputFile::~OutputFile()
{
    discard();
}

// Staying in the target's directory keeps the rename within one file system. "/a/out.wav" gives
// "/a/.out.wav.gorak-".
std::string OutputFile::temporaryPrefix(const std::string& path)
{
    return directoryOf(path) + "." + baseNameOf(path) + ".gorak-";
}

std::string OutputFile::failure(const char* what, int number) const
{
    return std::string(what) + " " + target + ": " + std::strerror(number);
}

bool OutputFile::open(const std::string& path, std::string& error)
{
    // An object may be opened again, so an uncommitted file from before is dropped first.
    discard();
    target = path;
    failed = false;
    buffered = 0;
    buffer.resize(kBufferBytes);
    if (path == "-") {
        standardOutput = true;
        descriptor = kStandardOutput;
        return true;
    }
    bool exists = false;
    bool isDirectory = false;
    if (!isRegularOrAbsent(path, exists, isDirectory)) {
        if (isDirectory) {
            error = "cannot write " + path + ": it is a directory";
            return false;
        }
        descriptor = openInPlace(path);
        if (descriptor < 0) {
            error = failure("cannot write", errno);
            return false;
        }
        return true;
    }
    const std::string resolved = resolvedTarget(path);
    descriptor = createTemporary(temporaryPrefix(resolved), resolved, temporary);
    if (descriptor < 0) {
        const int number = errno;
        // A name may have been filled in although no file was made; left there, a later discard()
        // would try to remove it.
        temporary.clear();
        error = failure("cannot write", number);
        return false;
    }
    // From here on commit() renames onto the file behind a symbolic link, not onto the path as
    // given.
    target = resolved;
    InterruptSignals::setTemporaryFile(temporary.c_str());
    return true;
}

bool OutputFile::flush(std::string& error)
{
    size_t done = 0;
    while (done < buffered) {
        const auto written = writeSome(descriptor, buffer.data() + done, buffered - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so EIO is reported for it. The message is built before
        // discard(), whose system calls may change errno.
        if (written <= 0) {
            error = failure("cannot write", written < 0 ? errno : EIO);
            buffered = 0;
            discard();
            // discard() leaves this flag alone; it makes write() and commit() refuse until the
            // next open() resets it.
            failed = true;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    buffered = 0;
    return true;
}

bool OutputFile::write(const void* bytes, size_t count, std::string& error)
{
    if (failed || descriptor < 0) {
        error = "cannot write " + target + ": the file is not open";
        return false;
    }
    const auto* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        const size_t room = buffer.size() - buffered;
        const size_t part = count < room ? count : room;
        memcpy(buffer.data() + buffered, from, part);
        buffered += part;
        from += part;
        count -= part;
        // A full buffer is flushed at once, so there is always room at the top of the loop.
        // Starting empty, 600000 bytes go in as 262144, 262144 and 75712, with two flushes.
        if (buffered == buffer.size() && !flush(error))
            return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error)
{
    if (failed || descriptor < 0) {
        error = "cannot write " + target + ": the file is not open";
        return false;
    }
    if (!flush(error))
        return false;
    // Standard output belongs to the process and stays open; forgetting the descriptor is enough
    // to refuse later writes.
    if (standardOutput) {
        descriptor = -1;
        return true;
    }
    const bool inPlace = temporary.empty();
    // A device or a pipe cannot be synced; a file that is renamed into place must be first.
    if (!inPlace && syncFile(descriptor) != 0) {
        error = failure("cannot write", errno);
        discard();
        return false;
    }
    const int closed = closeFile(descriptor);
    // Cleared before the result is examined, so that discard() cannot close the same descriptor
    // twice.
    descriptor = -1;
    if (closed != 0) {
        error = failure("cannot write", errno);
        discard();
        return false;
    }
    if (!inPlace) {
        if (!replaceFile(temporary, target)) {
            error = failure("cannot replace", errno);
            discard();
            return false;
        }
        InterruptSignals::setTemporaryFile(nullptr);
        // With the name cleared, the destructor's discard() finds nothing to remove.
        temporary.clear();
    }
    return true;
}

// Can be called repeatedly and with nothing open. The descriptor is closed before the removal,
// since Windows does not normally delete an open file. Bytes already flushed to a device, a pipe
// or standard output cannot be taken back.
void OutputFile::discard()
{
    closeDescriptor();
    if (!temporary.empty()) {
        InterruptSignals::setTemporaryFile(nullptr);
        std::remove(temporary.c_str());
        temporary.clear();
    }
    buffered = 0;
}

void OutputFile::closeDescriptor()
{
    if (descriptor >= 0 && !standardOutput)
        closeFile(descriptor);
    descriptor = -1;
    standardOutput = false;
}

}  // namespace gorak::host
