// sameness-meters: the gate's cases played through the linked plug-in object, with the audio
// fingerprint and the sequence of its meterChanged calls (see GateProgram.h).

#include "CoreTarget.h"
#include "GateProgram.h"

#include <cstdio>

using namespace gorak::sameness;

// Exits with 2 for a bad command line and 1 at the first case that fails; the lines of the cases
// before it are already printed by then.
int main(int argc, char** argv)
{
    GateOptions options;
    std::vector<const GateCase*> cases;
    std::string error;
    if (!parseGateOptions(argc, argv, false, options, error) || !selectCases(options, cases, error)) {
        std::fprintf(stderr, "sameness-meters: %s\n", error.c_str());
        return 2;
    }
    if (options.list) {
        for (const GateCase* gateCase : cases)
            std::printf("%s\n", gateCase->name.c_str());
        return 0;
    }
    RenderOptions renderOptions;
    renderOptions.stackDirt = options.dirt;
    for (const GateCase* gateCase : cases) {
        std::FILE* audioDump = openDump(options, *gateCase, "audio", error);
        // Tried only when the audio dump opened, so error keeps the reason of the first failure. A
        // null dump counts as a failure only when a dump directory was given.
        std::FILE* meterDump = audioDump != nullptr ? openDump(options, *gateCase, "meters", error) : nullptr;
        if (!options.dumpDirectory.empty() && (audioDump == nullptr || meterDump == nullptr)) {
            std::fprintf(stderr, "sameness-meters: %s\n", error.c_str());
            return 1;
        }
        AudioFingerprint audio(audioDump);
        MeterFingerprint meters(meterDump);
        CoreTarget target(meters);
        const bool rendered = renderCase(*gateCase, target, audio, renderOptions, error);
        // Closed before the result is judged, because the return for a failed case would skip it.
        for (std::FILE* dump : {audioDump, meterDump})
            if (dump != nullptr)
                std::fclose(dump);
        // After an overflow the recorded meter calls are incomplete, so the case gets no
        // fingerprint line even though it rendered.
        if (!rendered || meters.overflowed()) {
            std::fprintf(stderr, "sameness-meters: %s: %s\n", gateCase->name.c_str(),
                         rendered ? "more meter calls in one audio call than recorded" : error.c_str());
            return 1;
        }
        std::printf("%s %lld %s %lld %s\n", gateCase->name.c_str(), static_cast<long long>(audio.frames()),
                    audio.finishHex().c_str(), static_cast<long long>(meters.calls()), meters.finishHex().c_str());
        // Flushed for each case, so finished lines are out even if a later case crashes the
        // process.
        std::fflush(stdout);
    }
    return 0;
}
