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
#include <memory>

namespace gorak::host {

const char* const kBenchUsage = "gorak-host bench PLUGIN [--seconds S] [--runs N] [options]";

const char* const kBenchHelp =
    "gorak-host bench: measures how fast a VST 2 plug-in plays, to compare builds or synths: the\n"
    "CPU time it takes for a fixed phrase, and its realtime factor (audio seconds per CPU second).\n"
    "\n"
    "usage: gorak-host bench PLUGIN [--seconds S] [--runs N] [--sr RATE] [--block FRAMES]\n"
    "         [--program P] [--param P=V ...] [--phrase dense|silence] [--timing calls|run]\n"
    "         [--split S]\n"
    "\n"
    "Plays a fixed dense phrase at 120 BPM (legato runs that glide, staccato retriggers, held\n"
    "notes, pitch-bend sweeps, controller 7 moves) through PLUGIN for S seconds of audio, N times\n"
    "with a new plug-in object each time, and prints the thread CPU time spent inside the\n"
    "plug-in's effProcessEvents and processReplacing calls (events and time records are made\n"
    "outside the timed calls) and the realtime factor. The median run is the result. Any VST 2\n"
    "synth plays the same phrase, for comparisons.\n"
    "\n"
    "  --seconds S      audio seconds per run (default 20)\n"
    "  --runs N         runs (default 5)\n"
    "  --sr RATE        sample rate in whole Hz, 8000 to 768000 (default 44100)\n"
    "  --block FRAMES   frames per processing call (default 512)\n"
    "  -p, --program P  program to play, by number or name as in render (default 0, for a\n"
    "                   plug-in that has programs)\n"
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

const std::vector<OptionSpec> kBenchOptions = {{"seconds", true}, {"runs", true},       {"sr", true},
                                               {"block", true},   {"program", true, 'p'}, {"param", true},
                                               {"phrase", true},  {"timing", true},       {"split", true}};

constexpr const char* kCommand = "bench";

// Seconds on a clock that never steps back. Its zero point is arbitrary, so only the difference of
// two readings means anything.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the values by copy because it sorts them. An even count gives the mean of the middle two:
// 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. There must be at least one value, which planBench
// ensures by asking for 1 run or more.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Filled once by planBench and then only read, so that each run works from the same settings. A
// split of 0 means that no parts are timed.
struct BenchPlan {
    std::string pluginPath;
    SessionSettings settings;
    double seconds = 20.0;
    int64_t sampleRate = 44100;
    int64_t runs = 5;
    bool wholeRun = false;  // --timing run
    double split = 0.0;
    std::string phrase = "dense";
};

// With --timing calls, wall stays 0 and parts stays empty, and peak covers the whole output. With
// --timing run, peak covers the last block alone.
struct RunResult {
    double cpu = 0.0;
    double wall = 0.0;
    float peak = 0.0f;
    std::vector<double> parts;  // CPU time of each split
};

/// The command line, checked; false with the message.
bool planBench(const std::vector<std::string>& words, BenchPlan& plan, std::string& error)
{
    CommandLine commandLine;
    // The number is read as 64 bits and narrowed further down, after the range check has limited
    // it to 1048576.
    int64_t blockSize = plan.settings.blockSize;
    if (!parseCommandLine(words, kBenchOptions, commandLine, error))
        return false;
    // With two or more words the message is about the second, the first one that has no place.
    if (commandLine.positional.size() != 1) {
        error = commandLine.positional.empty() ? "give the PLUGIN to measure"
                                               : strayWordMessage(commandLine.positional[1], kBenchOptions, "one PLUGIN");
        return false;
    }
    plan.pluginPath = commandLine.positional[0];
    // The chain stops at the first option that is refused, so error holds the message for that
    // one.
    if (!readNumber(commandLine, "seconds", 0.1, 3600.0, plan.seconds, error)
        || !readInteger(commandLine, "sr", 8000, 768000, plan.sampleRate, error)
        || !readInteger(commandLine, "runs", 1, 1000, plan.runs, error)
        || !readInteger(commandLine, "block", 1, 1 << 20, blockSize, error)
        || !readParameterOptions(commandLine, plan.settings.parameters, error))
        return false;
    plan.phrase = commandLine.value("phrase", "dense");
    const std::string timing = commandLine.value("timing", "calls");
    if (plan.phrase != "dense" && plan.phrase != "silence") {
        error = "--phrase is dense or silence";
        return false;
    }
    if (timing != "calls" && timing != "run") {
        error = "--timing is calls or run";
        return false;
    }
    plan.wholeRun = timing == "run";
    if (commandLine.has("split")) {
        if (!readNumber(commandLine, "split", 0.01, 3600.0, plan.split, error))
            return false;
        // Parts are cut from the clock of a whole run, which --timing calls does not keep. The
        // lower limit of 0.01 s is 80 frames at the lowest rate, 8000 Hz, so a split that was
        // asked for never rounds to 0 frames, which would mean no split.
        if (!plan.wholeRun) {
            error = "--split needs --timing run";
            return false;
        }
    }
    // Exact as a float: whole numbers up to 16777216 are, and the rate is at most 768000.
    plan.settings.sampleRate = static_cast<float>(plan.sampleRate);
    plan.settings.blockSize = static_cast<int32_t>(blockSize);
    // Without --program, plug-ins without programs play their own sound; a program asked for
    // must exist.
    plan.settings.program = commandLine.value("program", "0");
    plan.settings.programOptional = !commandLine.has("program");
    return true;
}

/// One run through a new plug-in object, timed around each call or around the whole run.
void timeRun(const BenchPlan& plan, BlockLoop& loop, PluginSession& session, RunResult& result)
{
    // Needed only after a whole run, to work out how long its last block was.
    const int32_t blockSize = plan.settings.blockSize;
    if (!plan.wholeRun) {
        while (!loop.finished()) {
            const int32_t frames = loop.prepare();
            // The clock is read after prepare, and again before the peak is searched, so neither
            // is counted as the plug-in's time.
            const double before = threadCpuSeconds();
            loop.run();
            result.cpu += threadCpuSeconds() - before;
            // Only the frames of this block are looked at: the last block can be shorter than
            // blockSize, and what lies behind it in the buffers is not its output.
            for (int32_t i = 0; i < frames; ++i)
                result.peak = std::fmax(result.peak, std::fmax(std::fabs(session.left()[i]), std::fabs(session.right()[i])));
        }
        return;
    }
    // The output is checked after the run: the peak of the last block is kept.
    const auto splitFrames = static_cast<int64_t>(std::floor(plan.split * static_cast<double>(plan.sampleRate) + 0.5));
    // The frame at which the current part ends, counted from the start of the run.
    int64_t nextSplit = splitFrames;
    // The wall clock is read outside the two CPU clock readings, so the wall time encloses the CPU
    // time.
    const double wallBefore = wallSeconds();
    const double before = threadCpuSeconds();
    double partStart = before;
    while (!loop.finished()) {
        loop.prepare();
        loop.run();
        // A part ends with the first block that reaches its mark. With 1 s parts at 44100 Hz and
        // blocks of 512, the first ends after 87 blocks, at frame 44544. The next mark is still
        // 88200, not 44544 + 44100, so the overshoot does not add up. Audio after the last mark is
        // in the total only: 20 s split by 3 s gives six parts, and the last 2 s appear in none.
        if (splitFrames > 0 && loop.framesDone() >= nextSplit) {
            const double now = threadCpuSeconds();
            result.parts.push_back(now - partStart);
            partStart = now;
            nextSplit += splitFrames;
        }
    }
    result.cpu = threadCpuSeconds() - before;
    result.wall = wallSeconds() - wallBefore;
    const int64_t totalFrames = loop.framesTotal();
    // The 1 taken off before dividing makes a full last block count as full. 882000 frames in
    // blocks of 512 leave 882000 - 1722 * 512 = 336, while 1024 frames give 1024 - 1 * 512 = 512
    // and not 0.
    const auto lastFrames = static_cast<int32_t>(totalFrames - (totalFrames - 1) / blockSize * blockSize);
    for (int32_t i = 0; i < lastFrames; ++i)
        result.peak = std::fmax(result.peak, std::fmax(std::fabs(session.left()[i]), std::fabs(session.right()[i])));
}

// Parts come before the line of their run. The run counts from 0 here and is printed from 1.
void printRun(const BenchPlan& plan, int64_t run, const RunResult& result)
{
    for (size_t part = 0; part < result.parts.size(); ++part)
        std::printf("    part %zu: %.6f s CPU for %.2f s of audio\n", part + 1, result.parts[part], plan.split);
    // 20 s of audio in 0.5 s of CPU time is 40x. A clock that ticks coarsely may show no time at
    // all for a short run; the factor is then printed as 0 instead of dividing by it.
    const double factor = result.cpu > 0.0 ? plan.seconds / result.cpu : 0.0;
    if (plan.wholeRun)
        std::printf("  run %lld: %.6f s CPU (%.6f s wall), %.1fx realtime, last block's peak %.3f\n",
                    static_cast<long long>(run + 1), result.cpu, result.wall, factor, result.peak);
    else
        std::printf("  run %lld: %.4f s CPU, %.1fx realtime, output peak %.3f\n", static_cast<long long>(run + 1),
                    result.cpu, factor, result.peak);
}

// The CPU and wall medians are taken separately, so they can come from different runs. The factor
// follows from the median CPU time.
void printMedian(const BenchPlan& plan, const std::vector<RunResult>& results)
{
    std::vector<double> cpuTimes, wallTimes;
    for (const RunResult& result : results) {
        cpuTimes.push_back(result.cpu);
        wallTimes.push_back(result.wall);
    }
    const double cpu = median(cpuTimes);
    const double factor = cpu > 0.0 ? plan.seconds / cpu : 0.0;
    if (plan.wholeRun)
        std::printf("median: %.6f s CPU (%.6f s wall) for %.1f s of audio, realtime factor %.1f\n", cpu,
                    median(wallTimes), plan.seconds, factor);
    else
        std::printf("median: %.4f s CPU for %.1f s of audio, realtime factor %.1f\n", cpu, plan.seconds, factor);
}

}  // namespace

// Plans, schedules the phrase once, then plays it through a new session per run. All runs share
// the same events and tempo map, so their times can be compared. The first session that fails to
// start ends the command: the lines of earlier runs are already printed, but no median follows.
int runBenchCommand(const std::vector<std::string>& words)
{
    BenchPlan plan;
    std::string error;
    if (!planBench(words, plan, error))
        return reportUsageError(kCommand, error);
    // The phrase is made in beats: 20 s at 120 beats per minute is 40 beats, for which three loops
    // of 16 beats are needed.
    const MidiSequence phrase = plan.phrase == "silence" ? makeSilencePhrase()
                                                         : makeBenchPhrase(plan.seconds * kBenchBeatsPerMinute / 60.0);
    const TempoMap tempo(phrase.tempoChanges, kBenchBeatsPerMinute);
    const auto rate = static_cast<double>(plan.sampleRate);
    // Rounded to the nearest frame. This count, not the length of the phrase, decides where each
    // run ends.
    const auto totalFrames = static_cast<int64_t>(std::floor(plan.seconds * rate + 0.5));
    const std::vector<ScheduledEvent> events = scheduleEvents(phrase, tempo, rate, totalFrames);

    const std::unique_ptr<PluginModule> module = openPluginModule(plan.pluginPath, error);
    if (module == nullptr)
        return reportFailure(kCommand, kExitInputOutput, error);
    std::printf("%s: %.1f s of audio per run at %lld Hz, blocks of %d, %zu events per run\n", plan.pluginPath.c_str(),
                plan.seconds, static_cast<long long>(plan.sampleRate), plan.settings.blockSize, events.size());
    std::vector<RunResult> results;
    for (int64_t run = 0; run < plan.runs; ++run) {
        // Declared inside the loop, so one session is gone before the next is made; the module is
        // declared before it and outlives them all.
        const std::unique_ptr<PluginSession> session = module->newSession();
        if (!session->start(plan.settings, error))
            return reportFailure(kCommand, exitStatusOf(session->failure()), error);
        // BlockLoop keeps references to the session, the events and the tempo map, so all three
        // have to live as long as it does.
        BlockLoop loop(*session, events, tempo, rate, plan.settings.blockSize, totalFrames);
        RunResult result;
        timeRun(plan, loop, *session, result);
        // Starting and stopping lie outside timeRun, so neither is part of the measured time.
        session->stop();
        printRun(plan, run, result);
        results.push_back(result);
    }
    printMedian(plan, results);
    return kExitSuccess;
}

}  // namespace gorak::host
