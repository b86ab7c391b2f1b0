// gorak-fuzz-replay: plays stored fuzz inputs against a plug-in binary, one plug-in life each,
// without libFuzzer, so the cases also run in the ordinary builds and against the Windows DLL
// under Wine.
//
//   gorak-fuzz-replay [--trace] PLUGIN INPUT...
//
// INPUT is a file or a folder of them. Prints one line per input and exits with 1 when any
// input found a fault (a crash ends the program). --trace prints every request as well.

#include "tests/fuzz/HostileHost.h"
#include "tools/host/PluginLibrary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool withTrace = !arguments.empty() && arguments.front() == "--trace";
    if (withTrace)
        arguments.erase(arguments.begin());
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: gorak-fuzz-replay [--trace] PLUGIN INPUT...\n");
        return 2;
    }
    gorak::host::PluginLibrary library;
    std::string error;
    if (!gorak::host::openPluginLibrary(arguments[0], library, error)) {
        std::fprintf(stderr, "gorak-fuzz-replay: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<gorak::fuzz::ParentWindow> window = gorak::fuzz::ParentWindow::create();
    std::printf("%s\n", window != nullptr ? "with a display" : "without a display");
    gorak::fuzz::HostileHost host(library.entry, window.get());

    int played = 0;
    int faults = 0;
    for (size_t a = 1; a < arguments.size(); ++a) {
        for (const std::filesystem::path& path : inputsOf(arguments[a])) {
            std::ifstream file(path, std::ios::binary);
            if (!file) {
                std::printf("cannot read %s\n", path.string().c_str());
                ++faults;
                continue;
            }
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::string trace;
            const std::string finding = host.play(bytes.data(), bytes.size(), withTrace ? &trace : nullptr);
            if (withTrace)
                std::printf("%s", trace.c_str());
            ++played;
            if (finding.empty()) {
                std::printf("ok     %s\n", path.filename().string().c_str());
            } else {
                std::printf("FAULT  %s: %s\n", path.filename().string().c_str(), finding.c_str());
                ++faults;
            }
            std::fflush(stdout);
        }
    }
    std::printf("%d inputs, %d with a fault\n", played, faults);
    window.reset();
    gorak::host::closePluginLibrary(library);
    return faults == 0 ? 0 : 1;
}
