// sameness-binary: the gate's cases played through the plug-in binary, loaded through its
// exported entry as a host loads it. Prints each render's fingerprint (see GateProgram.h).

#include "BinaryTarget.h"
#include "GateProgram.h"

#include <cstdio>

using namespace gorak::sameness;

int main(int argc, char** argv)
{
    GateOptions options;
    std::vector<const GateCase*> cases;
    std::string error;
    // Selection runs only if parsing succeeded, and whichever step fails leaves its reason in
    // error for the shared message. Exit code 2 marks a bad command line; loading and rendering
    // failures return 1.
    if (!parseGateOptions(argc, argv, true, options, error) || !selectCases(options, cases, error)) {
        std::fprintf(stderr, "sameness-binary: %s\n", error.c_str());
        return 2;
    }
    // Listing returns before the target is built, so case names can be printed without loading a
    // plug-in.
    if (options.list) {
        for (const GateCase* gateCase : cases)
            std::printf("%s\n", gateCase->name.c_str());
        return 0;
    }
    BinaryTarget target(options.plugin);
    if (!target.loaded()) {
        std::fprintf(stderr, "sameness-binary: %s\n", target.loadError().c_str());
        return 1;
    }
    RenderOptions renderOptions;
    renderOptions.stackDirt = options.dirt;
    for (const GateCase* gateCase : cases) {
        std::FILE* dump = openDump(options, *gateCase, "audio", error);
        // A null dump is an error only when a dump directory was asked for; otherwise the case
        // renders without one.
        if (!options.dumpDirectory.empty() && dump == nullptr) {
            std::fprintf(stderr, "sameness-binary: %s\n", error.c_str());
            return 1;
        }
        AudioFingerprint audio(dump);
        const bool rendered = renderCase(*gateCase, target, audio, renderOptions, error);
        // Closed before the result is checked, so a failed render does not leave the file open.
        if (dump != nullptr)
            std::fclose(dump);
        if (!rendered) {
            std::fprintf(stderr, "sameness-binary: %s: %s\n", gateCase->name.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s %lld %s\n", gateCase->name.c_str(), static_cast<long long>(audio.frames()),
                    audio.finishHex().c_str());
        // Pushes each finished line out at once, so earlier results survive if a later case
        // crashes the process.
        std::fflush(stdout);
    }
    return 0;
}
