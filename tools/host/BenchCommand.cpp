// gorak-host bench: the CPU time a plug-in spends playing the built-in phrase.

#include "tools/host/BenchPhrase.h"
#include "tools/host/BlockLoop.h"
#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"
#include "tools/host/ParameterOptions.h"
#include "tools/host/ThreadCpuClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace gorak::host {

// The defaults and ranges in this text repeat the ones in runBenchCommand; change both together.
const char* const kBenchHelp =
    "usage: gorak-host bench PLUGIN [--seconds S] [--runs N] [--sr RATE] [--block FRAMES]\n"
    "         [--program N] [--param P=V ...] [--phrase dense|silence] [--timing calls|run]\n"
    "         [--split S]\n"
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
    "  --param P=V      setParameter of P (number or name) to V after the program; repeatable\n"
    "  --phrase NAME    dense: the phrase above (default); silence: one note of one beat, then\n"
    "                   silence to the end\n"
    "  --timing HOW     calls: the clock is read around each plug-in call (default), so the host's\n"
    "                   own work is left out; run: it is read once before and once after the\n"
    "                   whole run, host work included, which suits small blocks (a clock read costs\n"
    "                   more than a small block) and clocks that tick coarsely (Wine's thread clock\n"
    "                   counts in 10 ms); the wall-clock time of the run is printed too\n"
    "  --split S        with --timing run: also the CPU time of each S seconds of audio\n";

namespace {

const std::vector<OptionSpec> kBenchOptions = {{"seconds", true}, {"runs", true},  {"sr", true},
                                               {"block", true},   {"program", true}, {"param", true},
                                               {"phrase", true},  {"timing", true},  {"split", true}};

// The steady clock's starting point is arbitrary, so only the difference of two readings means
// anything.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: 1, 2, 4, 10 gives
// 3. The list must not be empty, which holds because there is at least one run and the median is
// taken only when every run succeeded.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

}  // namespace

// Checks the whole command line before touching the plug-in, then builds the event schedule and
// opens the library once for all runs. Each run gets its own host context and session, so no
// session state carries over. The status is kExitUsage for bad options, kExitInputOutput when the
// library does not open, and otherwise whatever the first failed session start maps to.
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
    // The chain stops at the first bad option, so error describes that one. The upper limits also
    // keep the later casts exact: 1 << 20 fits an int32_t and 768000 is exact in a float.
    if (ok)
        ok = readNumber(commandLine, "seconds", 0.1, 3600.0, seconds, error)
             && readInteger(commandLine, "sr", 1000, 768000, sampleRate, error)
             && readInteger(commandLine, "runs", 1, 1000, runs, error)
             && readInteger(commandLine, "block", 1, 1 << 20, blockSize, error)
             && readInteger(commandLine, "program", 0, 1 << 20, program, error);
    ok = ok && readParameterOptions(commandLine, settings.parameters, error);
    const std::string phraseName = commandLine.has("phrase") ? commandLine.value("phrase") : "dense";
    const std::string timing = commandLine.has("timing") ? commandLine.value("timing") : "calls";
    double split = 0.0;
    if (ok && phraseName != "dense" && phraseName != "silence") {
        ok = false;
        error = "--phrase is dense or silence";
    }
    if (ok && timing != "calls" && timing != "run") {
        ok = false;
        error = "--timing is calls or run";
    }
    if (ok && commandLine.has("split")) {
        ok = readNumber(commandLine, "split", 0.01, 3600.0, split, error);
        if (ok && timing != "run") {
            ok = false;
            error = "--split needs --timing run";
        }
    }
    const bool wholeRun = timing == "run";
    if (!ok) {
        // A wrong number of positional words leaves error empty, hence the fallback text.
        std::fprintf(stderr, "gorak-host bench: %s\n", error.empty() ? "give one PLUGIN" : error.c_str());
        return kExitUsage;
    }
    settings.sampleRate = static_cast<float>(sampleRate);
    settings.blockSize = static_cast<int32_t>(blockSize);
    settings.program = static_cast<int32_t>(program);
    // Without --program, plug-ins without programs play their own sound; a program asked for
    // must exist.
    settings.programOptional = !commandLine.has("program");

    // The dense phrase is sized in beats: at 120 BPM, 20 s makes 20 * 120 / 60 = 40 beats.
    const MidiSequence phrase =
        phraseName == "silence" ? makeSilencePhrase() : makeBenchPhrase(seconds * kBenchBeatsPerMinute / 60.0);
    const TempoMap tempo(phrase.tempoChanges, kBenchBeatsPerMinute);
    // Rounds to the nearest frame, so a product that falls just under a whole number does not lose
    // one. The option limits give at least 0.1 * 1000 = 100 frames, so a run is never empty.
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
    std::vector<double> wallTimes;
    // Stays 0 without --split, which turns the splitting off in the loop below; the smallest split
    // allowed, 0.01 s at 1000 Hz, is 10 frames.
    const auto splitFrames = static_cast<int64_t>(std::floor(split * static_cast<double>(sampleRate) + 0.5));
    int status = kExitSuccess;
    // The first run that fails to start ends the loop, and no median is printed.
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
            double wall = 0.0;
            float peak = 0.0f;
            if (wholeRun) {
                // The output is checked after the run: the peak of the last block is kept.
                std::vector<double> parts;
                int64_t nextSplit = splitFrames;
                // The wall clock is read first here and last at the end, so the wall time encloses
                // the CPU time.
                const double wallBefore = wallSeconds();
                const double before = threadCpuSeconds();
                double partStart = before;
                while (!loop.finished()) {
                    loop.prepare();
                    loop.run();
                    // A part can end only at a block's end. With 1 s splits at 44100 Hz and blocks
                    // of 512, the first part ends after 87 blocks, at frame 44544. The next limit
                    // is still 88200, not 44544 + 44100, so the overshoot does not add up. A
                    // remainder shorter than a split is in the total but gets no part of its own.
                    if (splitFrames > 0 && loop.framesDone() >= nextSplit) {
                        const double now = threadCpuSeconds();
                        parts.push_back(now - partStart);
                        partStart = now;
                        nextSplit += splitFrames;
                    }
                }
                // Read before the parts are printed, so the printing is not charged to the
                // plug-in.
                cpu = threadCpuSeconds() - before;
                wall = wallSeconds() - wallBefore;
                for (size_t part = 0; part < parts.size(); ++part)
                    std::printf("    part %zu: %.6f s CPU for %.2f s of audio\n", part + 1, parts[part], split);
                // Frames in the last block, which may be short. 882000 frames in blocks of 512
                // give 881999 / 512 = 1722 full blocks before it and 882000 - 881664 = 336 frames.
                // The - 1 makes an exact multiple give a full block instead of 0: 1024 frames give
                // 512.
                const int32_t lastFrames = static_cast<int32_t>(totalFrames - (totalFrames - 1) / blockSize * blockSize);
                for (int32_t i = 0; i < lastFrames; ++i)
                    peak = std::fmax(peak, std::fmax(std::fabs(session.left()[i]), std::fabs(session.right()[i])));
            } else {
                while (!loop.finished()) {
                    // Preparing the block and scanning its output stay outside the two clock
                    // reads, so only loop.run() is timed. The peak is taken after every block, so
                    // here it covers the whole run.
                    const int32_t frames = loop.prepare();
                    const double before = threadCpuSeconds();
                    loop.run();
                    cpu += threadCpuSeconds() - before;
                    for (int32_t i = 0; i < frames; ++i)
                        peak = std::fmax(peak, std::fmax(std::fabs(session.left()[i]), std::fabs(session.right()[i])));
                }
            }
            session.stop();
            cpuTimes.push_back(cpu);
            // Stays 0 with --timing calls, where the wall time is neither measured nor printed.
            wallTimes.push_back(wall);
            // A coarse clock can report 0 s for a short run; the factor is then printed as 0
            // instead of dividing by zero. Otherwise 20 s of audio in 0.05 s of CPU gives 400.
            if (wholeRun)
                std::printf("  run %lld: %.6f s CPU (%.6f s wall), %.1fx realtime, last block's peak %.3f\n",
                            static_cast<long long>(run + 1), cpu, wall, cpu > 0.0 ? seconds / cpu : 0.0, peak);
            else
                std::printf("  run %lld: %.4f s CPU, %.1fx realtime, output peak %.3f\n",
                            static_cast<long long>(run + 1), cpu, cpu > 0.0 ? seconds / cpu : 0.0, peak);
        }
        // Cleared on failure as well, before host goes out of scope, so the active host never
        // points at a dead object.
        setActiveHost(nullptr);
    }
    if (status == kExitSuccess) {
        // The CPU and wall medians are taken separately, so the two figures may come from
        // different runs.
        const double cpu = median(cpuTimes);
        if (wholeRun)
            std::printf("median: %.6f s CPU (%.6f s wall) for %.1f s of audio, realtime factor %.1f\n", cpu,
                        median(wallTimes), seconds, cpu > 0.0 ? seconds / cpu : 0.0);
        else
            std::printf("median: %.4f s CPU for %.1f s of audio, realtime factor %.1f\n", cpu, seconds,
                        cpu > 0.0 ? seconds / cpu : 0.0);
    }
    // Each session ended with its pass through the loop, so none is left when the library is
    // closed.
    closePluginLibrary(library);
    return status;
}

}  // namespace gorak::host
