// gorak-host render: a MIDI file or a note string played through a plug-in into a WAV file.

#include "tools/host/BlockLoop.h"
#include "tools/host/CommandLine.h"
#include "tools/host/JsonValue.h"
#include "tools/host/Commands.h"
#include "tools/host/MidiFile.h"
#include "tools/host/NoteString.h"
#include "tools/host/ParameterOptions.h"
#include "tools/host/ProgressBar.h"
#include "tools/host/VstNames.h"
#include "tools/host/WavWriter.h"

#include <cmath>
#include <cstdio>

namespace gorak::host {

const char* const kRenderHelp =
    "usage: gorak-host render PLUGIN --out FILE.wav [--midi FILE.mid | --notes \"...\"]\n"
    "         [--program N] [--param I=V ...] [--sr RATE] [--block FRAMES] [--tempo BPM]\n"
    "         [--seconds S] [--tail S] [--accumulate]\n"
    "\n"
    "Plays MIDI through PLUGIN and writes its first two outputs as a 32-bit float stereo WAV file.\n"
    "The host calls effOpen, effSetSampleRate, effSetBlockSize, effSetProgram and setParameter\n"
    "(when asked), effMainsChanged(1); then per block effProcessEvents (with each event's offset\n"
    "in deltaFrames) and processReplacing; at the end effMainsChanged(0) and effClose. The host\n"
    "time record (audioMasterGetTime) gives the tempo and the position in quarter notes at the\n"
    "start of each block, and follows the MIDI file's tempo changes.\n"
    "\n"
    "  --out FILE.wav   the file to write (required)\n"
    "  --midi FILE.mid  a standard MIDI file, format 0 or 1, all channels\n"
    "  --notes TEXT     notes written as NOTE:START:LENGTH[@VELOCITY], separated by spaces or\n"
    "                   commas. NOTE is a number (0-127) or a name (C4 = 60, F#2, Bb3); START and\n"
    "                   LENGTH are in beats (quarter notes); VELOCITY 1-127, default 100.\n"
    "                   Overlapping notes play legato. Example: \"C2:0:1.1 G2:1:0.5@127 C3:1.5:2\"\n"
    "  --program N      effSetProgram(N) before switching on\n"
    "  --param P=V      setParameter of parameter P (its number, or its name as the plug-in gives\n"
    "                   it) to V after the program; may be repeated\n"
    "  --sr RATE        sample rate in Hz (default 44100)\n"
    "  --block FRAMES   frames per processing call (default 512)\n"
    "  --tempo BPM      tempo of note strings, and of MIDI files that set none (default 120)\n"
    "  --seconds S      length of the file; default: the last event plus the tail\n"
    "  --tail S         seconds rendered after the last event (default 2)\n"
    "  --accumulate     use the accumulating process call into buffers cleared to zero\n";

namespace {

const std::vector<OptionSpec> kRenderOptions = {
    {"out", true}, {"midi", true}, {"notes", true}, {"program", true}, {"param", true},
    {"sr", true}, {"block", true}, {"tempo", true}, {"seconds", true}, {"tail", true},
    {"accumulate", false}};

constexpr double kDefaultTailSeconds = 2.0;

struct RenderRequest {
    std::string pluginPath;
    std::string outPath;
    MidiSequence sequence;
    SessionSettings settings;
    double tempo = 120.0;
    double seconds = -1.0;
    double tailSeconds = kDefaultTailSeconds;
};

bool readRequest(const std::vector<std::string>& words, RenderRequest& request, std::string& error)
{
    CommandLine commandLine;
    if (!parseCommandLine(words, kRenderOptions, commandLine, error))
        return false;
    if (commandLine.positional.size() != 1) {
        error = "give one PLUGIN";
        return false;
    }
    request.pluginPath = commandLine.positional[0];
    request.outPath = commandLine.value("out");
    if (request.outPath.empty()) {
        error = "--out FILE.wav is required";
        return false;
    }
    if (commandLine.has("midi") && commandLine.has("notes")) {
        error = "give --midi or --notes, not both";
        return false;
    }
    double sampleRate = request.settings.sampleRate;
    int64_t blockSize = request.settings.blockSize;
    int64_t program = -1;
    if (!readNumber(commandLine, "sr", 1000.0, 768000.0, sampleRate, error)
        || !readInteger(commandLine, "block", 1, 1 << 20, blockSize, error)
        || !readInteger(commandLine, "program", 0, 1 << 20, program, error)
        || !readNumber(commandLine, "tempo", 1.0, 1000.0, request.tempo, error)
        || !readNumber(commandLine, "seconds", 0.0, 3600.0, request.seconds, error)
        || !readNumber(commandLine, "tail", 0.0, 3600.0, request.tailSeconds, error)
        || !readParameterOptions(commandLine, request.settings.parameters, error))
        return false;
    request.settings.sampleRate = static_cast<float>(sampleRate);
    request.settings.blockSize = static_cast<int32_t>(blockSize);
    request.settings.program = static_cast<int32_t>(program);
    request.settings.accumulate = commandLine.has("accumulate");
    if (commandLine.has("midi"))
        return readMidiFile(commandLine.value("midi"), request.sequence, error);
    if (commandLine.has("notes"))
        return parseNoteString(commandLine.value("notes"), request.sequence, error);
    return true;
}

struct Levels {
    float peak = 0.0f;
    double squareSum = 0.0;
    int64_t samples = 0;
    int64_t nonFinite = 0;

    void add(const float* block, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i) {
            const float sample = block[i];
            if (!std::isfinite(sample)) {
                ++nonFinite;
                continue;
            }
            peak = std::fmax(peak, std::fabs(sample));
            squareSum += static_cast<double>(sample) * sample;
        }
        samples += frames;
    }
};

}  // namespace

int runRenderCommand(const std::vector<std::string>& words)
{
    RenderRequest request;
    std::string error;
    if (!readRequest(words, request, error)) {
        std::fprintf(stderr, "gorak-host render: %s\n", error.c_str());
        return kExitUsage;
    }
    const TempoMap tempo(request.sequence.tempoChanges, request.tempo);
    const double sampleRate = request.settings.sampleRate;
    double seconds = request.seconds;
    if (seconds < 0.0) {
        const double lastBeat = request.sequence.messages.empty() ? 0.0 : request.sequence.messages.back().beat;
        seconds = (request.sequence.messages.empty() ? 0.0 : tempo.secondsAt(lastBeat)) + request.tailSeconds;
    }
    const auto totalFrames = static_cast<int64_t>(std::floor(seconds * sampleRate + 0.5));
    const std::vector<ScheduledEvent> events = scheduleEvents(request.sequence, tempo, sampleRate, totalFrames);

    PluginLibrary library;
    if (!openPluginLibrary(request.pluginPath, library, error)) {
        std::fprintf(stderr, "gorak-host render: %s\n", error.c_str());
        return kExitFailure;
    }
    int status = kExitSuccess;
    {
        HostContext host;
        setActiveHost(&host);
        PluginSession session(library, host);
        WavWriter wav;
        if (!session.start(request.settings, error)) {
            std::fprintf(stderr, "gorak-host render: %s\n", error.c_str());
            status = kExitFailure;
        } else if (!wav.open(request.outPath, static_cast<uint32_t>(sampleRate))) {
            std::fprintf(stderr, "gorak-host render: cannot write %s\n", request.outPath.c_str());
            status = kExitFailure;
        } else {
            Levels left, right;
            ProgressBar progress;
            BlockLoop loop(session, host, events, tempo, request.settings.sampleRate,
                           request.settings.blockSize, totalFrames);
            while (!loop.finished()) {
                const int32_t frames = loop.prepare();
                loop.run();
                wav.write(session.left(), session.right(), frames);
                left.add(session.left(), frames);
                right.add(session.right(), frames);
                progress.update(loop.framesDone(), loop.framesTotal());
            }
            progress.finish();
            session.stop();
            if (!wav.close()) {
                std::fprintf(stderr, "gorak-host render: writing %s failed\n", request.outPath.c_str());
                status = kExitFailure;
            }
            std::printf("%s: %lld frames (%.3f s) at %.0f Hz, %zu events, blocks of %d, peak %s / %s",
                        request.outPath.c_str(), static_cast<long long>(totalFrames), totalFrames / sampleRate,
                        sampleRate, events.size(), request.settings.blockSize,
                        floatText(left.peak).c_str(), floatText(right.peak).c_str());
            if (left.nonFinite + right.nonFinite > 0)
                std::printf(", %lld samples not finite", static_cast<long long>(left.nonFinite + right.nonFinite));
            std::printf("\nhost callbacks:");
            for (size_t opcode = 0; opcode < host.callsPerOpcode.size(); ++opcode)
                if (host.callsPerOpcode[opcode] > 0)
                    std::printf(" %s x%lld", hostOpcodeName(static_cast<int32_t>(opcode)).c_str(),
                                static_cast<long long>(host.callsPerOpcode[opcode]));
            std::printf("\n");
            if (left.nonFinite + right.nonFinite > 0)
                status = kExitFailure;
        }
        setActiveHost(nullptr);
    }
    closePluginLibrary(library);
    return status;
}

}  // namespace gorak::host
