// gorak-host render: a MIDI file or a note string played through a plug-in into a WAV file.

#include "tools/host/BlockLoop.h"
#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"
#include "tools/host/FileIdentity.h"
#include "tools/host/InterruptSignals.h"
#include "tools/host/JsonValue.h"
#include "tools/host/MidiFile.h"
#include "tools/host/NoteString.h"
#include "tools/host/OutputFile.h"
#include "tools/host/ParameterOptions.h"
#include "tools/host/PartSelection.h"
#include "tools/host/ProgressBar.h"
#include "tools/host/ReadableUnits.h"
#include "tools/host/VstNames.h"
#include "tools/host/WavWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gorak::host {

namespace {

/// A length taken from the input (the last event plus the tail) may be at most this long; a
/// longer file needs --seconds. It stops a stray event years late from filling the disk.
constexpr double kInputLengthCapSeconds = 3600.0;
/// The longest file --seconds asks for.
constexpr double kLongestRenderSeconds = 24.0 * 3600.0;
/// Renders longer than this announce their length and file size before they start.
constexpr double kAnnouncedRenderSeconds = 60.0;

constexpr double kDefaultTailSeconds = 2.0;

}  // namespace

const char* const kRenderHelp =
    "usage: gorak-host render PLUGIN --out FILE.wav [--midi FILE.mid | --notes \"...\"]\n"
    "         [--channel N ...] [--track N ...] [--transpose SEMITONES] [--format FORMAT]\n"
    "         [--program N] [--param P=V ...] [--sr RATE] [--block FRAMES] [--tempo BPM]\n"
    "         [--seconds S] [--tail S] [--accumulate]\n"
    "\n"
    "Plays MIDI through PLUGIN and writes its first two outputs as a stereo WAV file.\n"
    "The host calls effOpen, effSetSampleRate, effSetBlockSize, effSetProgram and setParameter\n"
    "(when asked), effMainsChanged(1); then per block effProcessEvents (with each event's offset\n"
    "in deltaFrames) and processReplacing; at the end effMainsChanged(0) and effClose. The host\n"
    "time record (audioMasterGetTime) gives the tempo and the position in quarter notes at the\n"
    "start of each block, and follows the MIDI file's tempo changes.\n"
    "\n"
    "The file is written beside FILE.wav under a temporary name and renamed to FILE.wav only when\n"
    "it is complete: an error, a full disk or Ctrl-C leaves no half-written file, and an older\n"
    "FILE.wav stays as it was. An output that is the same file as the plug-in or the MIDI file is\n"
    "refused. Past 4 GiB the file is RF64, the 64-bit WAV that sox and DAWs read.\n"
    "\n"
    "  --out FILE.wav   the file to write (required); - writes to standard output, and the\n"
    "                   summary then goes to standard error\n"
    "  --midi FILE.mid  a standard MIDI file, format 0 or 1 (gorak-host midi FILE lists its parts)\n"
    "  --notes TEXT     notes written as NOTE:START:LENGTH[@VELOCITY], separated by spaces or\n"
    "                   commas. NOTE is a number (0-127) or a name (C4 = 60, F#2, Bb3); START and\n"
    "                   LENGTH are in beats (quarter notes); VELOCITY 1-127, default 100.\n"
    "                   Overlapping notes play legato. Example: \"C2:0:1.1 G2:1:0.5@127 C3:1.5:2\"\n"
    "  --channel N      play only MIDI channel N (1-16) of the MIDI file; may be repeated\n"
    "  --track N        play only track N of the MIDI file, counted from 1; may be repeated.\n"
    "                   Tempo changes apply from every track, and the file keeps the length of\n"
    "                   the whole song, so that renders of its parts line up\n"
    "  --transpose S    move every note by S semitones (-127 to 127); notes moved off the\n"
    "                   keyboard (0-127) are left out\n"
    "  --format F       float (32-bit float, the default), pcm24 or pcm16 (integer PCM with\n"
    "                   TPDF dither; samples beyond full scale are clipped and counted)\n"
    "  --program N      effSetProgram(N) before switching on (0 to the plug-in's count - 1)\n"
    "  --param P=V      setParameter of parameter P (its number, or its name as the plug-in gives\n"
    "                   it) to V after the program; may be repeated\n"
    "  --sr RATE        sample rate in whole Hz, 1000 to 768000 (default 44100)\n"
    "  --block FRAMES   frames per processing call (default 512)\n"
    "  --tempo BPM      tempo of note strings, and of MIDI files that set none (default 120)\n"
    "  --seconds S      length of the file, up to 24 hours; default: the last event of the input\n"
    "                   plus the tail, which may be at most 1 hour (give --seconds for longer)\n"
    "  --tail S         seconds rendered after the last event (default 2)\n"
    "  --accumulate     use the accumulating process call into buffers cleared to zero\n"
    "\n"
    "Renders longer than a minute print their length and file size to standard error first.\n";

namespace {

// True marks an option that takes a value. An option read in readRequest has to be listed here
// too.
const std::vector<OptionSpec> kRenderOptions = {
    {"out", true}, {"midi", true}, {"notes", true}, {"program", true}, {"param", true},
    {"sr", true}, {"block", true}, {"tempo", true}, {"seconds", true}, {"tail", true},
    {"accumulate", false}, {"channel", true}, {"track", true}, {"transpose", true}, {"format", true}};

// All that the command line asks for, filled by readRequest and then only read by
// runRenderCommand.
struct RenderRequest {
    std::string pluginPath;
    std::string outPath;
    std::string midiPath;
    MidiFile midi;  // the MIDI file, or the note string as its sequence
    PartSelection part;
    SampleFormat format = SampleFormat::Float32;
    SessionSettings settings;
    // The whole number is used for the WAV file and the frame count, while settings holds the same
    // rate as a float for the plug-in. Rates up to 768000 are exact in a float.
    uint32_t sampleRate = 44100;
    double tempo = 120.0;
    // A negative value means that --seconds was not given and the length comes from the input. The
    // option accepts nothing below 0, so it cannot collide with this mark.
    double seconds = -1.0;
    double tailSeconds = kDefaultTailSeconds;
};

/// Every value of a repeatable whole-number option, each within low..high.
bool readIntegers(const CommandLine& commandLine, const std::string& name, int low, int high, std::vector<int>& values,
                  std::string& error)
{
    for (const std::string& text : commandLine.values(name)) {
        char* end = nullptr;
        const long number = std::strtol(text.c_str(), &end, 10);
        // "3x" fails because the parse stops at the x. A number too large for long is clamped by
        // strtol to the largest one, which the range test then refuses.
        if (text.empty() || *end != '\0' || number < low || number > high) {
            error = "--" + name + " " + text + ": give a whole number from " + std::to_string(low) + " to "
                    + std::to_string(high);
            return false;
        }
        values.push_back(static_cast<int>(number));
    }
    return true;
}

// The exit status and its message travel together, and a status of kExitSuccess means that nothing
// failed.
struct Failure {
    int status;
    std::string message;
};

// Checks go from cheap to costly: first the words alone, then the paths, and the MIDI file's
// contents last. It stops at the first problem and leaves that one message in failure, while the
// request may then be partly filled.
bool readRequest(const std::vector<std::string>& words, RenderRequest& request, Failure& failure)
{
    CommandLine commandLine;
    std::string& error = failure.message;
    // Set in advance because nearly every failure here is a usage error; only an unreadable MIDI
    // file changes it.
    failure.status = kExitUsage;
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
    if (!commandLine.has("midi") && (commandLine.has("channel") || commandLine.has("track"))) {
        error = "--channel and --track pick a part of a MIDI file: give --midi FILE.mid";
        return false;
    }
    // Read into 64-bit variables and narrowed further down; the limits passed with each option all
    // fit the narrower types.
    int64_t sampleRate = request.sampleRate;
    int64_t blockSize = request.settings.blockSize;
    int64_t program = -1;
    int64_t transpose = 0;
    // The chain stops at the first option that is refused, so error holds the reason for that one.
    if (!readInteger(commandLine, "sr", 1000, 768000, sampleRate, error)
        || !readInteger(commandLine, "block", 1, 1 << 20, blockSize, error)
        || !readInteger(commandLine, "program", 0, 1 << 20, program, error)
        || !readInteger(commandLine, "transpose", -127, 127, transpose, error)
        || !readIntegers(commandLine, "channel", 1, 16, request.part.channels, error)
        || !readIntegers(commandLine, "track", 1, 65535, request.part.tracks, error)
        || !readNumber(commandLine, "tempo", 1.0, 1000.0, request.tempo, error)
        || !readNumber(commandLine, "seconds", 0.0, kLongestRenderSeconds, request.seconds, error)
        || !readNumber(commandLine, "tail", 0.0, 3600.0, request.tailSeconds, error)
        || !readParameterOptions(commandLine, request.settings.parameters, error))
        return false;
    if (commandLine.has("format") && !parseSampleFormat(commandLine.value("format"), request.format)) {
        error = "--format " + commandLine.value("format") + ": give float, pcm24 or pcm16";
        return false;
    }
    request.sampleRate = static_cast<uint32_t>(sampleRate);
    request.part.transpose = static_cast<int>(transpose);
    request.settings.sampleRate = static_cast<float>(sampleRate);
    request.settings.blockSize = static_cast<int32_t>(blockSize);
    request.settings.program = static_cast<int32_t>(program);
    request.settings.accumulate = commandLine.has("accumulate");

    // Writing over an input would destroy it (and over the plug-in, crash while it runs).
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"the plug-in", request.pluginPath}, {"the MIDI file", commandLine.value("midi")}};
    // Runs before the MIDI file is read and long before any output is opened. An output of - is no
    // file, and without --midi that path is empty, so both are left out of the comparison.
    for (const auto& [what, path] : inputs) {
        if (request.outPath != "-" && !path.empty() && isSameFile(request.outPath, path)) {
            error = "--out " + request.outPath + " is " + what + " (" + path + "): give another file";
            return false;
        }
    }
    if (commandLine.has("notes"))
        return parseNoteString(commandLine.value("notes"), request.midi.sequence, error);
    if (commandLine.has("midi")) {
        request.midiPath = commandLine.value("midi");
        if (!readMidiFile(request.midiPath, request.midi, error)) {
            failure.status = kExitInputOutput;
            return false;
        }
        // Track numbers can be checked only now that the file is read. Asking for track 5 of a
        // file with 3 tracks is refused with "has tracks 1 to 3", still as a usage error.
        const int trackCount = static_cast<int>(request.midi.tracks.size());
        for (const int track : request.part.tracks) {
            if (track > trackCount) {
                error = "--track " + std::to_string(track) + ": " + request.midiPath
                        + (trackCount > 0 ? " has tracks 1 to " + std::to_string(trackCount) : " has no tracks");
                return false;
            }
        }
    }
    return true;
}

// Running peak and count of non-finite samples for one output channel, added to block by block.
struct Levels {
    float peak = 0.0f;
    int64_t nonFinite = 0;

    void add(const float* block, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i) {
            const float sample = block[i];
            // Tested first, since one infinity would fix the peak at infinity and fmax would pass
            // over a NaN without a trace.
            if (!std::isfinite(sample)) {
                ++nonFinite;
                continue;
            }
            peak = std::fmax(peak, std::fabs(sample));
        }
    }
};

void warn(const std::string& text)
{
    std::fprintf(stderr, "gorak-host render: warning: %s\n", text.c_str());
}

// Returns the status it reports, so a caller can print and leave in one statement.
int fail(const Failure& failure)
{
    std::fprintf(stderr, "gorak-host render: %s\n", failure.message.c_str());
    return failure.status;
}

}  // namespace

// Reads the request, works out the length and the events, and only then opens the output and loads
// the plug-in, so mistakes in the request cost nothing. Once the session exists, errors are
// collected in failure rather than returned, so that they pass through the shared cleanup at the
// end.
int runRenderCommand(const std::vector<std::string>& words)
{
    RenderRequest request;
    Failure failure{kExitSuccess, ""};
    if (!readRequest(words, request, failure))
        return fail(failure);
    // readRequest leaves the usage status set even when it succeeds; without this reset the test
    // at the end would report a failure.
    failure = {kExitSuccess, ""};
    for (const std::string& warning : request.midi.warnings)
        warn(request.midiPath + ": " + warning);

    // The length comes from the whole input, before a part is picked, so parts line up.
    const TempoMap tempo(request.midi.sequence.tempoChanges, request.tempo);
    // A double, so that the frame count and the seconds in the summary are not worked out in
    // integers.
    const double sampleRate = request.sampleRate;
    double seconds = request.seconds;
    // A last event at 10 s with the default tail of 2 s gives 12 s. Input without messages counts
    // as ending at 0, so only the tail is rendered.
    if (seconds < 0.0) {
        const double lastEvent = request.midi.sequence.messages.empty() ? 0.0 : tempo.secondsAt(request.midi.lastMessageBeat());
        seconds = lastEvent + request.tailSeconds;
        // Written as a negated comparison so that a NaN is refused as well.
        if (!(seconds <= kInputLengthCapSeconds))
            return fail({kExitUsage, "the input's last event comes after " + durationText(lastEvent)
                                         + ": a length taken from the input (with the tail) may be at most 1 hour; give "
                                           "--seconds S for a longer file (up to 24 hours), or for one that stops early"});
    }
    // Picked after the length is known; from here on the part supplies the events, while the tempo
    // map still comes from the whole input.
    const PartResult part = selectPart(request.midi.sequence, request.part);
    if (part.notesOutOfRange > 0)
        warn(std::to_string(part.notesOutOfRange) + " note messages moved off the keyboard (0-127) by --transpose "
             + std::to_string(request.part.transpose) + " are left out");
    if (!request.midiPath.empty() && (!request.part.channels.empty() || !request.part.tracks.empty())
        && part.sequence.messages.empty())
        warn("the chosen channels and tracks of " + request.midiPath
             + " hold no messages: the file will be silent (gorak-host midi " + request.midiPath + " lists them)");
    // Rounds to the nearest frame, so a product that lands just under a whole number does not lose
    // one: 12 s at 44100 Hz is 529200 frames, and 4.41 frames become 4.
    const auto totalFrames = static_cast<int64_t>(std::floor(seconds * sampleRate + 0.5));
    const std::vector<ScheduledEvent> events = scheduleEvents(part.sequence, tempo, sampleRate, totalFrames);

    // From here on Ctrl-C stops the render between two blocks and removes the unfinished file.
    InterruptSignals signals;
    // Declared outside the inner block so that it outlives the WavWriter, which writes through it.
    OutputFile output;
    std::string error;
    // Opened before the plug-in is loaded, so an unusable output path is reported without running
    // any plug-in code.
    if (!output.open(request.outPath, error))
        return fail({kExitInputOutput, error});
    const bool toStandardOutput = output.isStandardOutput();
    const bool replacedWhole = output.isReplacedWhole();
    // Audio sent to standard output must not be mixed with text, so the summary moves to standard
    // error.
    std::FILE* summary = toStandardOutput ? stderr : stdout;

    PluginLibrary library;
    // On failure openPluginLibrary has already released what it loaded, so returning directly
    // leaks nothing.
    if (!openPluginLibrary(request.pluginPath, library, error))
        return fail({kExitInputOutput, error});
    int status = kExitSuccess;
    {
        // The inner block destroys the session before the library is unloaded below, because its
        // destructor may still call the plug-in. The context is declared ahead of the session that
        // refers to it, so it is destroyed after it.
        HostContext host;
        // Must precede start, since the plug-in can call the host as soon as its entry runs.
        setActiveHost(&host);
        PluginSession session(library, host);
        WavWriter wav(output, request.format, request.sampleRate, static_cast<uint64_t>(totalFrames));
        // Each step runs only if the one before it worked, and a failed step falls through to the
        // common cleanup instead of returning.
        if (!session.start(request.settings, error)) {
            // The session tells a failing plug-in from a program or parameter it does not have,
            // and the exit status follows that.
            failure = {exitStatusOf(session.failure()), error};
        } else if (!wav.begin(error)) {
            failure = {kExitInputOutput, error};
        } else {
            if (seconds > kAnnouncedRenderSeconds)
                std::fprintf(stderr, "gorak-host render: %s of audio (%lld frames at %u Hz) into %s: %s%s\n",
                             durationText(seconds).c_str(), static_cast<long long>(totalFrames), request.sampleRate,
                             toStandardOutput ? "standard output" : request.outPath.c_str(),
                             byteCountText(wavFileBytes(request.format, static_cast<uint64_t>(totalFrames))).c_str(),
                             needsRf64(request.format, static_cast<uint64_t>(totalFrames)) ? " (RF64)" : "");
            // One each for left and right, so the summary can give two separate peaks.
            Levels left, right;
            ProgressBar progress;
            BlockLoop loop(session, host, events, tempo, request.settings.sampleRate, request.settings.blockSize,
                           totalFrames);
            bool writing = true;
            // The signal is looked at between blocks, so the plug-in is never stopped in the
            // middle of a processing call.
            while (!loop.finished() && InterruptSignals::received() == 0) {
                // prepare has to come before run, and its frame count is what the levels and the
                // file take from the session's buffers. Those buffers are overwritten by the next
                // block, so both must be done with them in this pass.
                const int32_t frames = loop.prepare();
                loop.run();
                // Measured on the plug-in's own samples, so the peak can lie above full scale even
                // where an integer format clips.
                left.add(session.left(), frames);
                right.add(session.right(), frames);
                if (!wav.write(session.left(), session.right(), frames, error)) {
                    // Remembered so that the file is not finished after a failed write.
                    writing = false;
                    break;
                }
                progress.update(loop.framesDone(), loop.framesTotal());
            }
            // Clears the bar first, so that the messages below start on an empty line.
            progress.finish();
            // Stopped here rather than by the destructor, so that host calls made while closing
            // are still counted in the summary.
            session.stop();
            // Asked again after the loop, so a Ctrl-C during the last block also discards the file
            // although all frames were rendered.
            if (InterruptSignals::received() != 0) {
                output.discard();
                std::fprintf(stderr, "gorak-host render: interrupted%s%s\n",
                             replacedWhole ? "; nothing was written to " : "",
                             replacedWhole ? request.outPath.c_str() : "");
                // Cleaned up by hand, because ending the process by a signal runs no destructors.
                // The session has already let go of its plug-in, so the library can be unloaded
                // while the session is still in scope.
                setActiveHost(nullptr);
                closePluginLibrary(library);
                InterruptSignals::endBySignal();
            }
            // After a failed write finish is skipped, which keeps the reason for that failure in
            // error. The summary is printed only once finish has succeeded.
            if (!writing || !wav.finish(error)) {
                // The addition is made only for an output that is replaced as a whole; otherwise
                // some of the audio may already have been passed on.
                failure = {kExitInputOutput, error + (replacedWhole ? "; nothing was written to " + request.outPath : "")};
            } else {
                // Counts samples, not frames: a frame with a NaN on both sides adds 2.
                const int64_t nonFinite = left.nonFinite + right.nonFinite;
                // The seconds are worked back from the rounded frame count, so they give the
                // length of the file and not the length asked for.
                std::fprintf(summary, "%s: %lld frames (%.3f s) at %u Hz, %zu events, blocks of %d, peak %s / %s, %s",
                             toStandardOutput ? "-" : request.outPath.c_str(), static_cast<long long>(totalFrames),
                             totalFrames / sampleRate, request.sampleRate, events.size(), request.settings.blockSize,
                             floatText(left.peak).c_str(), floatText(right.peak).c_str(),
                             sampleFormatDescription(request.format));
                if (needsRf64(request.format, static_cast<uint64_t>(totalFrames)))
                    std::fprintf(summary, " RF64");
                if (wav.clippedSamples() > 0)
                    std::fprintf(summary, ", %lld samples clipped", static_cast<long long>(wav.clippedSamples()));
                if (nonFinite > 0)
                    std::fprintf(summary, ", %lld samples not finite", static_cast<long long>(nonFinite));
                std::fprintf(summary, "\nhost callbacks:");
                // The index into the table is the opcode itself; opcodes that were not called are
                // left out.
                for (size_t opcode = 0; opcode < host.callsPerOpcode.size(); ++opcode)
                    if (host.callsPerOpcode[opcode] > 0)
                        std::fprintf(summary, " %s x%lld", hostOpcodeName(static_cast<int32_t>(opcode)).c_str(),
                                     static_cast<long long>(host.callsPerOpcode[opcode]));
                std::fprintf(summary, "\n");
                // Set after the file is complete and the summary printed, so the file is kept and
                // only the exit status and the message tell of the bad samples.
                if (nonFinite > 0)
                    failure = {kExitNotFinite, "the plug-in's output holds " + std::to_string(nonFinite)
                                                   + " samples that are not finite (NaN or infinity); the file shows them"};
            }
        }
        // The context ends with this block, and the active host must not go on pointing to it.
        setActiveHost(nullptr);
    }
    closePluginLibrary(library);
    // Success and every failure collected in the inner block meet here, after the plug-in is
    // unloaded, so the error message comes last.
    if (failure.status != kExitSuccess)
        status = fail(failure);
    return status;
}

}  // namespace gorak::host
