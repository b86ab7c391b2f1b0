// gorak-fuzz-replay: plays stored fuzz inputs through a front end of the fuzzing host, one life
// each, without libFuzzer, so that the cases also run in the ordinary builds and against the
// Windows DLL under Wine.
//
//   gorak-fuzz-replay [--trace] [--front-end NAME] [TARGET] INPUT...
//
// The front end is vst2 unless named; TARGET is what it plays (none for gorak-host's readers).
// INPUT is a file or a folder of them. Prints one line per input and exits with 1 when any input
// found a fault (a crash ends the program). --trace prints every request as well. The front
// end's limits hold for every input: one that runs longer ends the program with a fault, and one
// after which the resident memory has passed the limit is a fault (outside the sanitizer builds
// the address space is capped as well, so a runaway allocation fails early).

#include "tests/fuzz/FrontEnds.h"
#include "tests/fuzz/GuardedBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        }
        std::sort(inputs.begin(), inputs.end());
    } else {
        inputs.push_back(path);
    }
    return inputs;
}

/// Ends the program when one input runs past the time limit: it may never return.
class Watchdog {
public:
    explicit Watchdog(int32_t seconds) : limit(seconds) {}

    void start(const std::string& name)
    {
#if !defined(_WIN32)
        std::snprintf(message, sizeof message, "FAULT  %s: still running after %d s, the front end's limit\n",
                      name.c_str(), limit);
        signal(SIGALRM, &expired);
        alarm(static_cast<unsigned>(limit));
#else
        (void)name;
#endif
    }
    void stop()
    {
#if !defined(_WIN32)
        alarm(0);
#endif
    }

private:
#if !defined(_WIN32)
    static void expired(int)
    {
        // Only this write: everything printed before was flushed.
        const ssize_t written = write(STDOUT_FILENO, message, std::strlen(message));
        (void)written;
        std::_Exit(1);
    }
    static inline char message[512];
#endif
    int32_t limit;
};

/// The most resident memory the program has had, in MiB; 0 where it cannot be known.
int64_t peakResidentMiB()
{
#if defined(_WIN32)
    return 0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
#endif
}

void capAddressSpace(int32_t memoryMiB)
{
#if !defined(_WIN32) && !defined(GORAK_FUZZ_ASAN)
    // The program's own libraries, threads and heap arenas come on top of what an input may use.
    constexpr rlim_t kProgramMiB = 1024;
    const rlim_t bytes = (static_cast<rlim_t>(memoryMiB) + kProgramMiB) << 20;
    const rlimit cap{bytes, bytes};
    setrlimit(RLIMIT_AS, &cap);
#else
    (void)memoryMiB;
#endif
}

int usage()
{
    std::fprintf(stderr, "usage: gorak-fuzz-replay [--trace] [--front-end %s] [TARGET] INPUT...\n",
                 gorak::fuzz::frontEndNames().c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool withTrace = false;
    std::string frontEndName = "vst2";
    while (!arguments.empty() && arguments.front().rfind("--", 0) == 0) {
        if (arguments.front() == "--trace") {
            withTrace = true;
            arguments.erase(arguments.begin());
        } else if (arguments.front() == "--front-end" && arguments.size() > 1) {
            frontEndName = arguments[1];
            arguments.erase(arguments.begin(), arguments.begin() + 2);
        } else {
            return usage();
        }
    }
    const gorak::fuzz::FrontEndKind* kind = gorak::fuzz::findFrontEnd(frontEndName);
    if (kind == nullptr)
        return usage();
    const size_t firstInput = kind->target != nullptr ? 1 : 0;
    if (arguments.size() < firstInput + 1)
        return usage();

    std::unique_ptr<gorak::fuzz::ParentWindow> window;
    if (kind->usesWindow)
        window = gorak::fuzz::ParentWindow::create();
    std::string error;
    std::unique_ptr<gorak::fuzz::FrontEnd> frontEnd =
        kind->create(firstInput > 0 ? arguments[0] : std::string(), window.get(), error);
    if (frontEnd == nullptr) {
        std::fprintf(stderr, "gorak-fuzz-replay: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", window != nullptr ? "with a display" : "without a display");
    std::fflush(stdout);
    capAddressSpace(kind->limits.memoryMiB);
    Watchdog watchdog(kind->limits.seconds);

    int played = 0;
    int faults = 0;
    for (size_t a = firstInput; a < arguments.size(); ++a) {
        for (const std::filesystem::path& path : inputsOf(arguments[a])) {
            const std::string name = path.filename().string();
            std::ifstream file(path, std::ios::binary);
            if (!file) {
                std::printf("cannot read %s\n", path.string().c_str());
                ++faults;
                continue;
            }
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::string trace;
            watchdog.start(name);
            std::string finding = frontEnd->play(bytes.data(), bytes.size(), withTrace ? &trace : nullptr);
            watchdog.stop();
            const int64_t resident = peakResidentMiB();
            if (finding.empty() && resident > kind->limits.memoryMiB)
                finding = "the resident memory reached " + std::to_string(resident) + " MiB, past the front end's limit of "
                          + std::to_string(kind->limits.memoryMiB) + " MiB";
            if (withTrace)
                std::printf("%s", trace.c_str());
            ++played;
            if (finding.empty()) {
                std::printf("ok     %s\n", name.c_str());
            } else {
                std::printf("FAULT  %s: %s\n", name.c_str(), finding.c_str());
                ++faults;
            }
            std::fflush(stdout);
        }
    }
    std::printf("%d inputs, %d with a fault\n", played, faults);
    frontEnd.reset();
    window.reset();
    return faults == 0 ? 0 : 1;
}
