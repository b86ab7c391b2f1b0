// The fuzzing host for libFuzzer: one plug-in life per input, against the plug-in binary named by
// GORAK_PLUGIN (by default the Gorak.so of this build). With a display (DISPLAY set) the editor
// opens in a window of the host's and takes mouse input; without one, opening it fails as it
// would on a machine without a display. A fault the host finds itself ends the run like a crash,
// so libFuzzer keeps the input.

#include "tests/fuzz/HostileHost.h"
#include "tools/host/PluginLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

gorak::host::PluginLibrary library;
std::unique_ptr<gorak::fuzz::ParentWindow> window;
std::unique_ptr<gorak::fuzz::HostileHost> host;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    const char* path = std::getenv("GORAK_PLUGIN");
    std::string error;
    if (!gorak::host::openPluginLibrary(path != nullptr ? path : GORAK_FUZZ_PLUGIN_PATH, library, error)) {
        std::fprintf(stderr, "gorak-fuzz: %s\n", error.c_str());
        std::exit(2);
    }
    window = gorak::fuzz::ParentWindow::create();
    std::fprintf(stderr, "gorak-fuzz: %s, %s\n", path != nullptr ? path : GORAK_FUZZ_PLUGIN_PATH,
                 window != nullptr ? "editor in a window of the host's" : "no display: the editor cannot open");
    host = std::make_unique<gorak::fuzz::HostileHost>(library.entry, window.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string finding = host->play(data, size);
    if (!finding.empty()) {
        std::fprintf(stderr, "finding: %s\n", finding.c_str());
        std::abort();
    }
    return 0;
}
