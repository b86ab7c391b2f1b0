// The fuzzing host for libFuzzer: one life per input through the front end this target was built
// for (GORAK_FUZZ_FRONT_END), against GORAK_FUZZ_TARGET or, by default, the build's own binary.
// With a display (DISPLAY set) an editor opens in a window of the host's and takes mouse input;
// without one, opening it fails as it would on a machine without a display. A fault the host
// finds itself ends the run like a crash, so libFuzzer keeps the input. The front end's limits
// per input (time and memory) and the size of the inputs it makes are passed to libFuzzer unless
// its command line gives them.

#include "tests/fuzz/FrontEnds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<gorak::fuzz::ParentWindow> window;
std::unique_ptr<gorak::fuzz::FrontEnd> frontEnd;

bool given(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const gorak::fuzz::FrontEndKind* kind = gorak::fuzz::findFrontEnd(GORAK_FUZZ_FRONT_END);
    const char* chosen = std::getenv("GORAK_FUZZ_TARGET");
    const std::string target = chosen != nullptr ? chosen : GORAK_FUZZ_TARGET;
    if (kind->usesWindow)
        window = gorak::fuzz::ParentWindow::create();
    std::string error;
    frontEnd = kind->create(target, window.get(), error);
    if (frontEnd == nullptr) {
        std::fprintf(stderr, "gorak-fuzz: %s\n", error.c_str());
        std::exit(2);
    }
    std::fprintf(stderr, "gorak-fuzz: front end %s%s%s, %s; %d s and %d MiB per input\n", kind->name,
                 target.empty() ? "" : ", ", target.c_str(),
                 !kind->usesWindow     ? "no editor"
                 : window != nullptr ? "editor in a window of the host's"
                                     : "no display: the editor cannot open",
                 kind->limits.seconds, kind->limits.memoryMiB);

    static std::vector<std::string> limits;
    if (!given(*argc, *argv, "-timeout="))
        limits.push_back("-timeout=" + std::to_string(kind->limits.seconds));
    if (!given(*argc, *argv, "-rss_limit_mb="))
        limits.push_back("-rss_limit_mb=" + std::to_string(kind->limits.memoryMiB));
    if (!given(*argc, *argv, "-max_len="))
        limits.push_back("-max_len=" + std::to_string(kind->longestInput));
    static std::vector<char*> arguments(*argv, *argv + *argc);
    for (std::string& flag : limits)
        arguments.insert(arguments.begin() + 1, flag.data());
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string finding = frontEnd->play(data, size);
    if (!finding.empty()) {
        std::fprintf(stderr, "finding: %s\n", finding.c_str());
        std::abort();
    }
    return 0;
}
