// gorak-host render: a MIDI file or a note string played through a plug-in into a WAV file, in
// four steps: the plan (RenderPlan.h: everything that can be checked without the plug-in), the
// opening of the output and the plug-in, the loop over the blocks, and the report.

#include "tools/host/BlockLoop.h"
#include "tools/host/Commands.h"
#include "tools/host/InterruptSignals.h"
#include "tools/host/LevelMeter.h"
#include "tools/host/MidiFile.h"
#include "tools/host/OutputFile.h"
#include "tools/host/ProgressBar.h"
#include "tools/host/ReadableUnits.h"
#include "tools/host/RenderPlan.h"
#include "tools/host/WavWriter.h"

#include <cstdio>
#include <memory>

namespace gorak::host {

const char* const kRenderUsage =
    "gorak-host render PLUGIN -o FILE.wav [--midi FILE.mid | --notes \"...\"] [options]";

// The limits and defaults quoted in this text are written out by hand. The sample rates, the
// longest render, the tail and the ranges of the options are enforced in RenderPlan.cpp, and the
// default block of 512 frames comes from SessionSettings, so a change in either place has to be
// repeated here.
const char* const kRenderHelp =
    "gorak-host render: plays a MIDI file or a note string through a VST 2 plug-in and writes what\n"
    "it plays into a WAV file, as a DAW's offline export does.\n"
    "\n"
    "usage: gorak-host render PLUGIN -o FILE.wav [--midi FILE.mid | --notes \"...\"] [options]\n"
    "       gorak-host render PLUGIN --list-programs\n"
    "\n"
    "  gorak-host render Gorak.so --midi song.mid --track 3 -p \"Mini Moog\" -o bass.wav\n"
    "  gorak-host render Gorak.so --notes \"A1:0:0.6 A2:0.5:0.6@127 E2:1:2\" -p 15 -o notes.wav\n"
    "  gorak-host render Gorak.so --midi song.mid -o - | sox -t wav - song.flac gain -n -1\n"
    "\n"
    "What to play:\n"
    "  --midi FILE.mid  a standard MIDI file, format 0 or 1, up to 64 MiB (gorak-host midi FILE\n"
    "                   lists its parts); a pipe is read up to the same size\n"
    "  --notes TEXT     notes written as NOTE:START:LENGTH[@VELOCITY], separated by spaces or\n"
    "                   commas. NOTE is a number (0-127) or a name (C4 = 60, F#2, Bb3); START and\n"
    "                   LENGTH are in beats (quarter notes); VELOCITY 1-127, default 100.\n"
    "                   Overlapping notes play legato. Example: \"C2:0:1.1 G2:1:0.5@127 C3:1.5:2\"\n"
    "  --channel N      only MIDI channel N (1-16) of the file; may be repeated\n"
    "  --track N        only track N of the file, counted from 1; may be repeated. Tempo changes\n"
    "                   apply from every track, and the file keeps the length of the whole song,\n"
    "                   so that renders of its parts line up. A part without notes is refused\n"
    "  --transpose S    move every note by S semitones (-127 to 127); notes moved off the\n"
    "                   keyboard (0-127) are left out\n"
    "  --tempo BPM      tempo of note strings, and of MIDI files that set none (default 120)\n"
    "\n"
    "The plug-in:\n"
    "  -p, --program P  the program to play: its number (0 to the plug-in's count - 1) or its\n"
    "                   name: the whole name, or the beginning of one name, in any case (\"cat\"\n"
    "                   for \"Cat Bass [TY]\"). It plays throughout: the file's own program changes\n"
    "                   are left out, and a note on standard error says which\n"
    "  --keep-program-changes  play the file's program changes after --program\n"
    "  --list-programs  print the plug-in's programs, numbers and names, and render nothing\n"
    "  --param P=V      setParameter of parameter P (its number, or its name as the plug-in gives\n"
    "                   it) to V after the program; may be repeated\n"
    "\n"
    "The file:\n"
    "  -o, --out FILE   the WAV file to write (required): a name ending in .wav, or .rf64 for an\n"
    "                   RF64 header; - writes to standard output (the summary then goes to\n"
    "                   standard error). Other formats through a pipe: -o - | sox -t wav - x.flac\n"
    "  --format F       float (32-bit float, the default), pcm24 or pcm16 (integer PCM with\n"
    "                   TPDF dither; samples beyond full scale are clipped and counted)\n"
    "  --sr RATE        sample rate in whole Hz, 8000 to 768000 (default 44100)\n"
    "  --seconds S      length of the file, above 0 and up to 24 hours; default: the last event of\n"
    "                   the input plus the tail, which may be at most 1 hour (give --seconds for\n"
    "                   longer). Without --midi or --notes, S seconds of the plug-in without notes\n"
    "  --tail S         seconds rendered after the last event (default 2)\n"
    "  --block FRAMES   frames per processing call (default 512)\n"
    "  --accumulate     use the accumulating process call into buffers cleared to zero\n"
    "\n"
    "Messages:\n"
    "  -q, --quiet      no summary, notes or progress line: only warnings and errors\n"
    "  -v, --verbose    also the events, the blocks and the host callbacks the plug-in made\n"
    "\n"
    "The summary gives the length and the levels of each channel in dBFS: the sample peak and the\n"
    "true peak (between the samples, 4x oversampled as ITU-R BS.1770 measures it). A render that\n"
    "plays notes and comes out silent is a failure (exit 1). Renders longer than a minute print\n"
    "their length and file size first; on a terminal, a render that takes more than a second shows\n"
    "its progress, speed and time left. For gain, normalising, mono or another format, pipe the\n"
    "file into sox: -o - | sox -t wav - out.wav gain -n -1 remix 1,2\n"
    "\n"
    "The file is written beside FILE.wav under a temporary name and renamed to FILE.wav only when\n"
    "it is complete: an error, a full disk or Ctrl-C leaves no half-written file, and an older\n"
    "FILE.wav stays as it was. An output that is the same file as the plug-in or the MIDI file is\n"
    "refused. Past 4 GiB the file is RF64, the 64-bit WAV that sox and DAWs read.\n"
    "\n"
    "What the host does (for plug-in developers): effOpen, effSetSampleRate, effSetBlockSize,\n"
    "effSetProgram and setParameter (when asked), effMainsChanged(1); then per block\n"
    "effProcessEvents (each event's offset in deltaFrames) and processReplacing; at the end\n"
    "effMainsChanged(0) and effClose. The time record (audioMasterGetTime) gives the tempo and the\n"
    "position in quarter notes at the start of each block and follows the file's tempo changes.\n";

namespace {

constexpr const char* kCommand = "render";

/// Renders longer than this announce their length and file size before they start.
constexpr double kAnnouncedRenderSeconds = 60.0;

/// The output and the plug-in, opened.
struct RenderTarget {
    // The order of these members matters, because they are destroyed from the last to the first:
    // the writer goes before the output it was made on, and the session goes before the module
    // that made it.
    OutputFile output;
    bool replacedWhole = false;  // a file that a rename puts into place (not a pipe or a device)
    std::unique_ptr<PluginModule> module;
    std::unique_ptr<PluginSession> session;
    std::unique_ptr<WavWriter> wav;
};

// What the block loop hands to the report. written turns false when a block could not be written,
// and error then holds the reason; a failure to finish the file puts its reason into the same
// string.
struct RenderResult {
    LevelMeter left;
    LevelMeter right;
    bool written = true;
    std::string error;
};

std::string where(const RenderPlan& plan)
{
    return plan.outPath == "-" ? "standard output" : plan.outPath;
}

int listPrograms(PluginSession& session)
{
    // The names exist only after start(), so openRender calls this on a started session. The index
    // printed beside each name is the number that --program takes, counted from 0.
    const std::vector<std::string> names = session.programNames();
    if (names.empty())
        std::printf("the plug-in has no programs\n");
    for (size_t i = 0; i < names.size(); ++i)
        std::printf("%3zu  %s\n", i, names[i].c_str());
    return kExitSuccess;
}

/// The notes the plan leaves for after the plug-in is known: what --program overrides, and the
/// length and size of a long render.
void printStartNotes(const RenderPlan& plan, const PluginSession& session)
{
    if (plan.quiet)
        return;
    if (!plan.droppedPrograms.empty())
        reportNote(kCommand, droppedProgramsNote(plan, std::to_string(session.program()) + " \"" + session.programName() + "\""));
    // Exactly 60 s stays unannounced; 61 s at 44100 Hz is announced as 2690100 frames.
    if (plan.seconds > kAnnouncedRenderSeconds) {
        // The file size is worked out from the frame count, not from the seconds, so that it
        // belongs to the length that is really written. RF64 is named when the file's ending asked
        // for it or when the size calls for it, the same test that printSummary makes.
        const auto frames = static_cast<uint64_t>(plan.totalFrames);
        reportNote(kCommand, durationText(plan.seconds) + " of audio (" + std::to_string(plan.totalFrames) + " frames at "
                                 + std::to_string(plan.sampleRate) + " Hz) into " + where(plan) + ": "
                                 + byteCountText(wavFileBytes(plan.format, frames, plan.rf64))
                                 + (plan.rf64 || needsRf64(plan.format, frames) ? " (RF64)" : ""));
    }
}

/// The output first (a name that cannot be written costs no plug-in load), then the plug-in,
/// switched on, then the WAV header.
int openRender(const RenderPlan& plan, RenderTarget& target)
{
    std::string error;
    // Listing programs writes no file, so the output stays unopened then, and planRender has not
    // even read a name for it.
    if (!plan.listPrograms && !target.output.open(plan.outPath, error))
        return reportFailure(kCommand, kExitInputOutput, error);
    // Noted now because reportRender words its messages by it: only an output that is renamed into
    // place can claim that nothing was written.
    target.replacedWhole = target.output.isReplacedWhole();
    target.module = openPluginModule(plan.pluginPath, error);
    if (target.module == nullptr)
        return reportFailure(kCommand, kExitInputOutput, error);
    target.session = target.module->newSession();
    SessionSettings settings = plan.settings;
    // --program may stand beside --list-programs. Left in, a name the plug-in lacks would make
    // start() fail before the list that shows the right names could be printed; empty keeps the
    // plug-in's own program.
    if (plan.listPrograms)
        settings.program.clear();
    // failure() tells a fault of the plug-in from a setting it does not have, and the exit status
    // follows that difference.
    if (!target.session->start(settings, error))
        return reportFailure(kCommand, exitStatusOf(target.session->failure()), error);
    // Listing ends here with no writer made, so target.wav stays null; runRenderCommand must not
    // go on to renderBlocks in this case.
    if (plan.listPrograms)
        return listPrograms(*target.session);
    // The length is fixed by the plan, so the writer gets the total before the first sample
    // exists. renderBlocks gives the same total to its loop, and the two have to agree for the
    // header to fit the data.
    target.wav = std::make_unique<WavWriter>(target.output, plan.format, plan.sampleRate,
                                             static_cast<uint64_t>(plan.totalFrames), plan.rf64);
    if (!target.wav->begin(error))
        return reportFailure(kCommand, kExitInputOutput, error);
    printStartNotes(plan, *target.session);
    return kExitSuccess;
}

/// Every block until the end, a write error or Ctrl-C (which stops between two blocks).
void renderBlocks(const RenderPlan& plan, RenderTarget& target, RenderResult& result)
{
    PluginSession& session = *target.session;
    ProgressBar progress(plan.totalFrames, plan.sampleRate, !plan.quiet);
    BlockLoop loop(session, plan.events, plan.tempo, plan.sampleRate, plan.settings.blockSize, plan.totalFrames);
    // The signal is looked at only between blocks, so a call into the plug-in is never cut off
    // half-way; a large --block makes the answer to Ctrl-C slower.
    while (!loop.finished() && InterruptSignals::received() == 0) {
        // The count returned here, not the block size, says how many samples to meter and write.
        // The total need not be a multiple of the block: 44100 frames are 86 blocks of 512 (44032
        // frames) and 68 more.
        const int32_t frames = loop.prepare();
        loop.run();
        // The meters read the plug-in's own float output, before the writer turns it into the
        // file's format. The peaks in the summary can therefore lie above full scale while the
        // samples in a pcm16 file are clipped.
        result.left.add(session.left(), frames);
        result.right.add(session.right(), frames);
        if (!target.wav->write(session.left(), session.right(), frames, result.error)) {
            result.written = false;
            // Leaves the loop instead of returning, so that a failed write still clears the
            // progress line and switches the plug-in off.
            break;
        }
        progress.update(loop.framesDone());
    }
    // Cleared before anything else is printed, or the summary or an error would run into the
    // progress line.
    progress.finish();
    // Stops the plug-in but keeps the session object: printSummary still asks it for its program,
    // the name and the tally of host calls.
    session.stop();
}

std::string programSummary(const RenderPlan& plan, const PluginSession& session)
{
    // A plug-in without programs reports -1 and adds nothing to the summary.
    if (session.program() < 0)
        return "";
    std::string text = ", program " + std::to_string(session.program()) + " \"" + session.programName() + "\"";
    // filePrograms holds only changes that were really played; choosePart leaves it empty when
    // --program takes them out. With changes to 3 and 7 the text ends in "and the file's program
    // changes to 3 7".
    if (!plan.filePrograms.empty()) {
        text += " and the file's program changes to";
        for (const int program : plan.filePrograms)
            text += std::string(" ") + std::to_string(program);
    }
    return text;
}

void printSummary(const RenderPlan& plan, const RenderTarget& target, const RenderResult& result)
{
    std::FILE* out = plan.outPath == "-" ? stderr : stdout;  // "-": the file itself is on standard output
    const auto frames = static_cast<uint64_t>(plan.totalFrames);
    // The seconds are worked out from the frames, so they show the length after rounding to whole
    // frames and not the --seconds value as it was typed.
    std::fprintf(out, "%s: %lld frames (%.3f s) at %u Hz, %s%s%s; peak %s / %s dBFS, true peak %s / %s dBTP",
                 plan.outPath.c_str(), static_cast<long long>(plan.totalFrames),
                 static_cast<double>(plan.totalFrames) / plan.sampleRate, plan.sampleRate,
                 sampleFormatDescription(plan.format), plan.rf64 || needsRf64(plan.format, frames) ? " RF64" : "",
                 programSummary(plan, *target.session).c_str(), decibelText(result.left.samplePeak()).c_str(),
                 decibelText(result.right.samplePeak()).c_str(), decibelText(result.left.truePeak()).c_str(),
                 decibelText(result.right.truePeak()).c_str());
    if (target.wav->clippedSamples() > 0)
        std::fprintf(out, ", %lld samples clipped", static_cast<long long>(target.wav->clippedSamples()));
    // Summed over both channels, so one bad frame on each side counts as two samples.
    const int64_t nonFinite = result.left.nonFinite() + result.right.nonFinite();
    if (nonFinite > 0)
        std::fprintf(out, ", %lld samples not finite", static_cast<long long>(nonFinite));
    std::fprintf(out, "\n");
    if (plan.verbose) {
        std::fprintf(out, "%zu events (%lld %s) in blocks of %d\n", plan.events.size(),
                     static_cast<long long>(plan.notesSent), plan.notesSent == 1 ? "note" : "notes",
                     plan.settings.blockSize);
        std::fprintf(out, "host callbacks: %s\n", target.session->hostCallTally().c_str());
    }
}

/// The file committed and the summary printed, or why not; the exit status.
int reportRender(const RenderPlan& plan, RenderTarget& target, RenderResult& result)
{
    // Said only of an output that a rename puts into place. A pipe or a device may already have
    // received part of the data, so the suffix stays empty for it.
    const std::string nothingWritten = target.replacedWhole ? "; nothing was written to " + plan.outPath : "";
    // Checked before finish(), so a signal that arrives during the last block still discards the
    // output instead of completing it.
    if (InterruptSignals::received() != 0) {
        target.output.discard();
        std::fprintf(stderr, "gorak-host render: interrupted%s\n", nothingWritten.c_str());
        // Released by hand before endBySignal(), the session first because it came from the
        // module.
        target.session.reset();
        target.module.reset();
        InterruptSignals::endBySignal();
    }
    // After a failed write the condition is already true and finish() is not called, so the first
    // reason stays in result.error. All checks below run after the file has been finished and
    // report on it without taking it back.
    if (!result.written || !target.wav->finish(result.error))
        return reportFailure(kCommand, kExitInputOutput, result.error + nothingWritten);
    if (!plan.quiet)
        printSummary(plan, target, result);
    // Tested before silence and after the summary, so the user gets the levels as well as the
    // failure, with an exit status of its own.
    const int64_t nonFinite = result.left.nonFinite() + result.right.nonFinite();
    if (nonFinite > 0)
        return reportFailure(kCommand, kExitNotFinite, "the plug-in's output holds " + std::to_string(nonFinite)
                                                           + " samples that are not finite (NaN or infinity); the file shows them");
    // One silent channel is no failure; both have to be silent.
    if (result.left.silent() && result.right.silent()) {
        // Silence is a failure only when note-ons were scheduled. A render of the plug-in without
        // notes may well be silent, so it gets a warning and still succeeds.
        if (plan.notesSent > 0)
            return reportFailure(kCommand, kExitPluginFailure,
                                 "the output is silent (below -120 dBFS): the plug-in made no sound from " + std::to_string(plan.notesSent)
                                     + (plan.notesSent == 1 ? " note" : " notes")
                                     + " (its volume parameters? gorak-host info lists them); the file is written");
        reportWarning(kCommand, "the output is silent (below -120 dBFS): no notes were played (--midi or --notes gives some)");
    }
    return kExitSuccess;
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& words)
{
    RenderPlan plan;
    PlanFailure failure;
    // A badly formed command line shows the usage with the message; other failures, such as a MIDI
    // file that cannot be read, give only the message and the status chosen by the step that
    // failed.
    if (!planRender(words, plan, failure))
        return failure.showUsage ? reportUsageError(kCommand, failure.message)
                                 : reportFailure(kCommand, failure.status, failure.message);
    // Warnings are printed with --quiet too, which silences only notes, progress and summary.
    for (const std::string& warning : plan.warnings)
        reportWarning(kCommand, warning);
    // From here on Ctrl-C stops the render between two blocks and removes the unfinished file.
    InterruptSignals signals;
    // Declared after signals and therefore destroyed before it, so an early return still closes
    // the plug-in and the output while Ctrl-C is being handled.
    RenderTarget target;
    const int opened = openRender(plan, target);
    // With --list-programs openRender has already printed the list, and there is no writer for the
    // block loop to use.
    if (opened != kExitSuccess || plan.listPrograms)
        return opened;
    RenderResult result;
    renderBlocks(plan, target, result);
    return reportRender(plan, target, result);
}

}  // namespace gorak::host
