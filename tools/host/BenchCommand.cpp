// gorak-host bench: the CPU time a plug-in spends playing the built-in phrase.

#include "tools/host/BenchPhrase.h"
#include "tools/host/BlockLoop.h"
#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"
#include "tools/host/ParameterOptions.h"
#include "tools/host/ThreadCpuClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gorak::host {

const char* const kBenchHelp =
    "usage: gorak-host bench PLUGIN [--seconds S] [--runs N] [--sr RATE] [--block FRAMES]\n"
    "         [--program N] [--param P=V ...]\n"
    "\n"
    "Plays a fixed dense phrase at 120 BPM (legato runs that glide, staccato retriggers, held\n"
    "notes, pitch-bend sweeps, controller 7 moves) through PLUGIN for S seconds of audio, N times\n"
    "with a new plug-in object each time, and prints the thread CPU time spent inside the\n"
    "plug-in's effProcessEvents and processReplacing calls (events and time records are made\n"
    "outside the timed calls) and the realtime factor: audio seconds per CPU second. The median\n"
    "run is the result. Any VST 2 synth plays the same phrase, for comparisons.\n"
    "\n"
    "  --seconds S      audio seconds per run (default 20)\n"
    "  --runs N         runs (default 5)\n"
    "  --sr RATE        sample rate in whole Hz, 1000 to 768000 (default 44100)\n"
    "  --block FRAMES   frames per processing call (default 512)\n"
    "  --program N      program to play, 0 to the plug-in's count - 1 (default 0, for a plug-in\n"
    "                   that has programs)\n"
    "  --param P=V      setParameter of P (number or name) to V after the program; repeatable\n";

namespace {

const std::vector<OptionSpec> kBenchOptions = {{"seconds", true}, {"runs", true}, {"sr", true},
                                               {"block", true}, {"program", true}, {"param", true}};

struct RunResult {
    double cpuSeconds = 0.0;
    double realtimeFactor = 0.0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

}  // namespace

int runBenchCommand(const std::vector<std::string>& words)
{
    CommandLine commandLine;
    std::string error;
    double seconds = 20.0;
    int64_t sampleRate = 44100;
    int64_t runs = 5;
    int64_t blockSize = 512;
    int64_t program = 0;
    SessionSettings settings;
    bool ok = parseCommandLine(words, kBenchOptions, commandLine, error) && commandLine.positional.size() == 1;
    if (ok)
        ok = readNumber(commandLine, "seconds", 0.1, 3600.0, seconds, error)
             && readInteger(commandLine, "sr", 1000, 768000, sampleRate, error)
             && readInteger(commandLine, "runs", 1, 1000, runs, error)
             && readInteger(commandLine, "block", 1, 1 << 20, blockSize, error)
             && readInteger(commandLine, "program", 0, 1 << 20, program, error);
    ok = ok && readParameterOptions(commandLine, settings.parameters, error);
    if (!ok) {
        std::fprintf(stderr, "gorak-host bench: %s\n", error.empty() ? "give one PLUGIN" : error.c_str());
        return kExitUsage;
    }
    settings.sampleRate = static_cast<float>(sampleRate);
    settings.blockSize = static_cast<int32_t>(blockSize);
    settings.program = static_cast<int32_t>(program);
    // Without --program, plug-ins without programs play their own sound; a program asked for
    // must exist.
    settings.programOptional = !commandLine.has("program");

    const MidiSequence phrase = makeBenchPhrase(seconds * kBenchBeatsPerMinute / 60.0);
    const TempoMap tempo(phrase.tempoChanges, kBenchBeatsPerMinute);
    const auto totalFrames = static_cast<int64_t>(std::floor(seconds * static_cast<double>(sampleRate) + 0.5));
    const std::vector<ScheduledEvent> events = scheduleEvents(phrase, tempo, static_cast<double>(sampleRate), totalFrames);

    PluginLibrary library;
    if (!openPluginLibrary(commandLine.positional[0], library, error)) {
        std::fprintf(stderr, "gorak-host bench: %s\n", error.c_str());
        return kExitInputOutput;
    }
    std::printf("%s: %.1f s of audio per run at %lld Hz, blocks of %lld, %zu events per run\n",
                commandLine.positional[0].c_str(), seconds, static_cast<long long>(sampleRate),
                static_cast<long long>(blockSize), events.size());
    std::vector<double> cpuTimes;
    int status = kExitSuccess;
    for (int64_t run = 0; run < runs && status == kExitSuccess; ++run) {
        HostContext host;
        setActiveHost(&host);
        PluginSession session(library, host);
        if (!session.start(settings, error)) {
            std::fprintf(stderr, "gorak-host bench: %s\n", error.c_str());
            status = exitStatusOf(session.failure());
        } else {
            BlockLoop loop(session, host, events, tempo, settings.sampleRate, settings.blockSize, totalFrames);
            double cpu = 0.0;
            float peak = 0.0f;
            while (!loop.finished()) {
                const int32_t frames = loop.prepare();
                const double before = threadCpuSeconds();
                loop.run();
                cpu += threadCpuSeconds() - before;
                for (int32_t i = 0; i < frames; ++i)
                    peak = std::fmax(peak, std::fmax(std::fabs(session.left()[i]), std::fabs(session.right()[i])));
            }
            session.stop();
            cpuTimes.push_back(cpu);
            std::printf("  run %lld: %.4f s CPU, %.1fx realtime, output peak %.3f\n", static_cast<long long>(run + 1),
                        cpu, cpu > 0.0 ? seconds / cpu : 0.0, peak);
        }
        setActiveHost(nullptr);
    }
    if (status == kExitSuccess) {
        const double cpu = median(cpuTimes);
        std::printf("median: %.4f s CPU for %.1f s of audio, realtime factor %.1f\n", cpu, seconds,
                    cpu > 0.0 ? seconds / cpu : 0.0);
    }
    closePluginLibrary(library);
    return status;
}

}  // namespace gorak::host
