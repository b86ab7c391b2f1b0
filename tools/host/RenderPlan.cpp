/*
 * Turns the words of the render command into a RenderPlan, or into a PlanFailure that carries the
 * exit status and the message. planRender runs a chain of steps that share one PlanInput and stops
 * at the first that fails. Their order matters: the output is compared with the plug-in's path
 * read before it, and picking and scheduling the part need the tempo map that chooseLength builds.
 * The plug-in is never opened here, so whether it has the program asked for shows only when it
 * starts.
 */
#include "tools/host/RenderPlan.h"

#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"
#include "tools/host/FileIdentity.h"
#include "tools/host/MidiFile.h"
#include "tools/host/NoteString.h"
#include "tools/host/ParameterOptions.h"
#include "tools/host/ReadableUnits.h"
#include "tools/host/Words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <sys/stat.h>

namespace gorak::host {

namespace {

// Each entry gives the option's name, whether it takes a value, and a short letter if it has one.
// The parser and the messages about stray words both use this table, so a new option is added here
// and then read in one of the steps below.
const std::vector<OptionSpec> kRenderOptions = {
    {"out", true, 'o'},     {"midi", true},          {"notes", true},      {"program", true, 'p'},
    {"param", true},        {"sr", true},            {"block", true},      {"tempo", true},
    {"seconds", true},      {"tail", true},          {"accumulate", false}, {"channel", true},
    {"track", true},        {"transpose", true},     {"format", true},     {"list-programs", false},
    {"keep-program-changes", false}, {"quiet", false, 'q'}, {"verbose", false, 'v'}};

/// A length taken from the input (the last event plus the tail) may be at most this long; a
/// longer file needs --seconds. It stops a stray event years late from filling the disk.
constexpr double kInputLengthCapSeconds = 3600.0;
/// The longest file --seconds asks for.
constexpr double kLongestRenderSeconds = 24.0 * 3600.0;
constexpr double kDefaultTailSeconds = 2.0;
/// VST 2 has no way to ask a plug-in which rates it takes. 8 kHz is the lowest rate of audio
/// interfaces and the lowest Gorak takes (below it keeps its previous rate, and the file's pitch
/// would be wrong); 768 kHz is the highest of audio interfaces.
constexpr int64_t kLowestSampleRate = 8000;
constexpr int64_t kHighestSampleRate = 768000;

/// The names gorak-host writes, and what to do for the formats it does not write.
constexpr const char* kWavEndings[] = {".wav", ".rf64"};
// Used only to word the refusal in readOutput; nothing here runs the command. The output path is
// put after it, so command has to end in a space.
struct OtherFormat {
    const char* ending;
    const char* name;
    const char* command;  // reads a WAV file on standard input
};
constexpr OtherFormat kOtherFormats[] = {
    {".flac", "FLAC", "sox -t wav - "}, {".mp3", "MP3", "sox -t wav - "},  {".ogg", "Ogg Vorbis", "sox -t wav - "},
    {".aiff", "AIFF", "sox -t wav - "}, {".aif", "AIFF", "sox -t wav - "}, {".opus", "Opus", "ffmpeg -i - "},
    {".m4a", "AAC", "ffmpeg -i - "},
};

/// Dropped program changes named one by one in the note, before "and N more".
constexpr size_t kNamedDroppedChanges = 3;

/// What the steps of the plan share.
struct PlanInput {
    // Lives only as long as planRender: readSettings and readInput fill it, the later steps read
    // it, and what the render itself needs is copied into the plan.
    CommandLine commandLine;
    MidiFile midi;  // the MIDI file, or the note string as its sequence
    PartSelection part;
    // Holds for note strings and for MIDI files up to their first tempo change; --tempo replaces
    // it.
    double initialTempo = 120.0;
    double tailSeconds = kDefaultTailSeconds;
};

// Returns false in every case, so that a step can fill in the failure and give up in a single
// return statement.
bool fail(PlanFailure& failure, int status, const std::string& message, bool showUsage = false)
{
    failure = PlanFailure{status, message, showUsage};
    return false;
}

// The set has already sorted the numbers and dropped repeats, so the text reads like "1 2 10".
std::string numbersText(const std::set<int>& numbers)
{
    std::string text;
    for (const int number : numbers)
        text += std::string(text.empty() ? "" : " ") + std::to_string(number);
    return text.empty() ? "none" : text;
}

bool isNoteOn(const uint8_t* bytes)
{
    // A note-on with velocity 0 is a note-off in MIDI, so 90 3C 00 does not count as a note while
    // 90 3C 40 does. The counts of notes and the checks for an empty part rest on this.
    return (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0;
}

bool isProgramChange(const uint8_t* bytes)
{
    // The low four bits hold the channel and are masked off, so C0 and C9 both match.
    return (bytes[0] & 0xF0) == 0xC0;
}

int channelOf(const uint8_t* bytes)
{
    // The status byte counts channels from 0, people from 1: 99 (hex) is a note-on for channel 10.
    return (bytes[0] & 0x0F) + 1;
}

/// Every value of a repeatable whole-number option, each within low..high.
bool readIntegers(const CommandLine& commandLine, const std::string& name, int low, int high, std::vector<int>& values,
                  std::string& error)
{
    for (const std::string& text : commandLine.values(name)) {
        char* end = nullptr;
        const long number = std::strtol(text.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "3x" leaves end on the x and is
        // refused. Empty text would pass as 0 and is tested by itself. A number too large for long
        // comes back as the largest long, which is above high.
        if (text.empty() || *end != '\0' || number < low || number > high) {
            error = "--" + name + " " + text + ": give a whole number from " + std::to_string(low) + " to "
                    + std::to_string(high);
            return false;
        }
        values.push_back(static_cast<int>(number));
    }
    return true;
}

/// An existing device or pipe (/dev/null, a FIFO) is written in place, whatever its name.
bool isDeviceOrPipe(const std::string& path)
{
#if defined(_WIN32)
    return lowerCase(path) == "nul";
#else
    struct stat status;
    // A path that does not exist yet, a regular file and a directory all give false, so readOutput
    // goes on to check the ending of the name.
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
#endif
}

/// One PLUGIN, and a word that is not it said for what it looks like.
bool readPlugin(PlanInput& input, RenderPlan& plan, PlanFailure& failure)
{
    const std::vector<std::string>& words = input.commandLine.positional;
    if (words.empty())
        return fail(failure, kExitUsage, "give the PLUGIN to play (a VST 2 plug-in file, such as Gorak.so)", true);
    // Looked at before the number of words, so that a word which belongs to an option gets a
    // message naming that option instead of being taken for the plug-in.
    const std::string meant = strayWordOption(words[0], kRenderOptions);
    if (!meant.empty())
        return fail(failure, kExitUsage, words[0] + ": give the PLUGIN first, then " + meant, true);
    if (words.size() > 1)
        return fail(failure, kExitUsage, strayWordMessage(words[1], kRenderOptions, "one PLUGIN"), true);
    plan.pluginPath = words[0];
    return true;
}

/// --out: a WAV file, standard output or a device; never one of the inputs.
bool readOutput(PlanInput& input, RenderPlan& plan, PlanFailure& failure)
{
    const CommandLine& commandLine = input.commandLine;
    plan.outPath = commandLine.value("out");
    if (plan.outPath.empty())
        return fail(failure, kExitUsage, "--out FILE.wav is required (-o FILE.wav; - for standard output)", true);
    // Standard output has no name to compare or to check, and rf64 keeps its default.
    if (plan.outPath == "-")
        return true;
    // Writing over an input would destroy it (and over the plug-in, crash while it runs).
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"the plug-in", plan.pluginPath}, {"the MIDI file", commandLine.value("midi")}};
    // An input that was not given has an empty path and is skipped. isSameFile is asked instead of
    // comparing the text, as two different paths can lead to one file.
    for (const auto& [what, path] : inputs)
        if (!path.empty() && isSameFile(plan.outPath, path))
            return fail(failure, kExitUsage, "--out " + plan.outPath + " is " + what + " (" + path + "): give another file");
    // Comes after the test against the inputs and before the endings, so /dev/null needs no .wav
    // in its name.
    if (isDeviceOrPipe(plan.outPath))
        return true;
    const std::string& name = plan.outPath;
    // The .rf64 ending asks for the 64-bit header at any size. A .wav that grows too large for the
    // plain header is found later by needsRf64, from the frame count.
    plan.rf64 = endsWithInAnyCase(name, ".rf64");
    for (const char* ending : kWavEndings)
        if (endsWithInAnyCase(name, ending))
            return true;
    const std::string refused = "--out " + plan.outPath + ": gorak-host writes WAV files (a name ending in .wav or .rf64";
    // For song.flac the message ends in "--out - | sox -t wav - song.flac", ready to be pasted.
    for (const OtherFormat& format : kOtherFormats)
        if (endsWithInAnyCase(name, format.ending))
            return fail(failure, kExitUsage, refused + "); for " + format.name + ", pipe the WAV into a converter: --out - | "
                                                 + format.command + plan.outPath);
    return fail(failure, kExitUsage, refused + ", or - for standard output)");
}

bool readSettings(PlanInput& input, RenderPlan& plan, PlanFailure& failure)
{
    const CommandLine& commandLine = input.commandLine;
    std::string error;
    // The plan's defaults go in as starting values, so that an option not given keeps them when
    // they are copied back at the end.
    int64_t sampleRate = plan.sampleRate;
    int64_t blockSize = plan.settings.blockSize;
    int64_t transpose = 0;
    // The addition depends on the side that was missed: 4000 gets the remark about pitch, 900000
    // only the unit.
    if (!readInteger(commandLine, "sr", kLowestSampleRate, kHighestSampleRate, sampleRate, error))
        return fail(failure, kExitUsage,
                    error + (std::atof(commandLine.value("sr").c_str()) < kLowestSampleRate
                                 ? " Hz: below 8000 Gorak, like most plug-ins, keeps the rate it had, and the file "
                                   "would play out of tune"
                                 : " Hz"));
    // Evaluation stops at the first option that fails, so error describes that one alone. The
    // largest block is 1048576 frames.
    if (!readInteger(commandLine, "block", 1, 1 << 20, blockSize, error)
        || !readInteger(commandLine, "transpose", -127, 127, transpose, error)
        || !readIntegers(commandLine, "channel", 1, 16, input.part.channels, error)
        || !readIntegers(commandLine, "track", 1, 65535, input.part.tracks, error)
        || !readNumber(commandLine, "tempo", 1.0, 1000.0, input.initialTempo, error)
        || !readNumber(commandLine, "seconds", 0.0, kLongestRenderSeconds, plan.seconds, error)
        || !readNumber(commandLine, "tail", 0.0, 3600.0, input.tailSeconds, error)
        || !readParameterOptions(commandLine, plan.settings.parameters, error))
        return fail(failure, kExitUsage, error);
    // The range given to readNumber includes 0, which would make an empty file, so it is refused
    // here. Asking has() first matters, because the length is still unset when the option is
    // missing and chooseLength fills it in.
    if (commandLine.has("seconds") && !(plan.seconds > 0.0))
        return fail(failure, kExitUsage,
                    "--seconds " + commandLine.value("seconds") + ": give a length above 0, up to 86400 (24 hours)");
    if (commandLine.has("format") && !parseSampleFormat(commandLine.value("format"), plan.format))
        return fail(failure, kExitUsage, "--format " + commandLine.value("format") + ": give float, pcm24 or pcm16");
    // An empty program in SessionSettings means keeping the plug-in's own, so --program "" would
    // otherwise be ignored without a word.
    if (commandLine.has("program") && commandLine.value("program").empty())
        return fail(failure, kExitUsage, "--program: give a program's number or name (--list-programs lists them)");
    // The ranges checked above make these conversions exact; 768000 also fits a float without
    // rounding, as whole numbers do up to 16777216.
    plan.sampleRate = static_cast<uint32_t>(sampleRate);
    plan.settings.sampleRate = static_cast<float>(sampleRate);
    plan.settings.blockSize = static_cast<int32_t>(blockSize);
    plan.settings.program = commandLine.value("program");
    plan.settings.accumulate = commandLine.has("accumulate");
    input.part.transpose = static_cast<int>(transpose);
    return true;
}

/// The MIDI file, the note string, or nothing (only with --seconds).
bool readInput(PlanInput& input, RenderPlan& plan, PlanFailure& failure)
{
    const CommandLine& commandLine = input.commandLine;
    const bool hasMidi = commandLine.has("midi");
    const bool hasNotes = commandLine.has("notes");
    if (hasMidi && hasNotes)
        return fail(failure, kExitUsage, "give --midi or --notes, not both", true);
    // A note string has no tracks or channels to choose from, so these options are refused beside
    // --notes as well as without any input.
    if (!hasMidi && (!input.part.channels.empty() || !input.part.tracks.empty()))
        return fail(failure, kExitUsage, "--channel and --track pick a part of a MIDI file: give --midi FILE.mid", true);
    // With --seconds alone the sequence stays empty. The later steps accept that: choosePart asks
    // for notes only when there is an input, and scheduleInput finds no first note that could lie
    // too late.
    if (!hasMidi && !hasNotes) {
        if (!commandLine.has("seconds"))
            return fail(failure, kExitUsage,
                        "nothing to play: give --midi FILE.mid or --notes \"C2:0:1 G2:1:1\" (or --seconds S for S "
                        "seconds of the plug-in without notes)",
                        true);
        return true;
    }
    std::string error;
    if (hasNotes) {
        if (!parseNoteString(commandLine.value("notes"), input.midi.sequence, error))
            return fail(failure, kExitUsage, error);
        if (input.midi.sequence.messages.empty())
            return fail(failure, kExitUsage,
                        "--notes \"" + commandLine.value("notes")
                            + "\" holds no notes: give NOTE:START:LENGTH[@VELOCITY], such as \"C2:0:1 G2:1:1\"");
        return true;
    }
    plan.midiPath = commandLine.value("midi");
    if (!readMidiFile(plan.midiPath, input.midi, error))
        return fail(failure, kExitInputOutput, error);
    for (const std::string& warning : input.midi.warnings)
        plan.warnings.push_back(plan.midiPath + ": " + warning);
    // Can be checked only now that the file is read. readSettings has already refused numbers
    // below 1.
    const int trackCount = static_cast<int>(input.midi.tracks.size());
    for (const int track : input.part.tracks)
        if (track > trackCount)
            return fail(failure, kExitUsage, "--track " + std::to_string(track) + ": " + plan.midiPath
                                                 + (trackCount > 0 ? " has tracks 1 to " + std::to_string(trackCount)
                                                                   : " has no tracks"));
    return true;
}

/// --seconds, or the whole input (before a part is picked, so that parts line up) and the tail.
bool chooseLength(PlanInput& input, RenderPlan& plan, PlanFailure& failure)
{
    // Built even when --seconds fixes the length, because choosePart and scheduleInput also turn
    // beats into seconds with it.
    plan.tempo = TempoMap(input.midi.sequence.tempoChanges, input.initialTempo);
    if (!input.commandLine.has("seconds")) {
        const MidiSequence& sequence = input.midi.sequence;
        // Taken from the whole input and not from the chosen part, so that renders of single
        // tracks all have the length of the song.
        const double lastEvent = sequence.messages.empty() ? 0.0 : plan.tempo.secondsAt(input.midi.lastMessageBeat());
        // A last event at 10 s with the default tail gives 12 s, which is 529200 frames at 44100
        // Hz.
        plan.seconds = lastEvent + input.tailSeconds;
        // The tail counts towards the hour: a last event at 3599 s with a tail of 2 s is refused.
        if (!(plan.seconds <= kInputLengthCapSeconds))
            return fail(failure, kExitUsage,
                        "the input's last event comes after " + durationText(lastEvent)
                            + ": a length taken from the input (with the tail) may be at most 1 hour; give --seconds S "
                              "for a longer file (up to 24 hours), or for one that stops early");
    }
    // Rounds to the nearest frame: 0.33333 s at 44100 Hz is 14699.85 and becomes 14700. The
    // writer, the loop and the schedule all work from this number, not from the seconds.
    plan.totalFrames = static_cast<int64_t>(std::floor(plan.seconds * plan.sampleRate + 0.5));
    return true;
}

/// Which channels and tracks of the file hold notes, for a message about a part that holds none.
std::string partsWithNotes(const MidiFile& midi)
{
    std::set<int> channels, tracks;
    // Called with the whole file, not the chosen part, so the message can name the parts that
    // would have worked.
    for (const MidiMessage& message : midi.sequence.messages) {
        if (isNoteOn(message.bytes)) {
            channels.insert(channelOf(message.bytes));
            tracks.insert(message.track);
        }
    }
    return "channels with notes: " + numbersText(channels) + "; tracks with notes: " + numbersText(tracks);
}

std::string chosenPartText(const CommandLine& commandLine)
{
    std::string text;
    // Rebuilds the choice as it could be typed, channels first: "--channel 3 --channel 4 --track
    // 2".
    for (const char* option : {"channel", "track"})
        for (const std::string& value : commandLine.values(option))
            text += (text.empty() ? "--" : " --") + std::string(option) + " " + value;
    return text;
}

/// The part to play, and with --program the file's program changes taken out of it.
bool choosePart(PlanInput& input, RenderPlan& plan, PartResult& part, PlanFailure& failure)
{
    const CommandLine& commandLine = input.commandLine;
    // Channels, tracks and transposition are applied together here, so everything below sees only
    // the part that will play. input.midi keeps the whole file for partsWithNotes.
    part = selectPart(input.midi.sequence, input.part);
    if (part.notesOutOfRange > 0)
        plan.warnings.push_back(std::to_string(part.notesOutOfRange) + " note messages moved off the keyboard (0-127) by --transpose "
                                + std::to_string(input.part.transpose) + " are left out");
    const bool anyInput = commandLine.has("midi") || commandLine.has("notes");
    const bool hasNotes = std::any_of(part.sequence.messages.begin(), part.sequence.messages.end(),
                                      [](const MidiMessage& message) { return isNoteOn(message.bytes); });
    // The causes are told apart in order: first notes lost to --transpose, then a part that holds
    // none, and last a file without notes. The last is a matter of the input and not of the
    // command line, hence its different exit status.
    if (anyInput && !hasNotes) {
        if (part.notesOutOfRange > 0)
            return fail(failure, kExitUsage, "--transpose " + std::to_string(input.part.transpose)
                                                 + " moves every note of the part off the keyboard (0-127)");
        if (!input.part.channels.empty() || !input.part.tracks.empty())
            return fail(failure, kExitUsage, chosenPartText(commandLine) + ": that part of " + plan.midiPath
                                                 + " holds no notes (" + partsWithNotes(input.midi) + "; gorak-host midi "
                                                 + plan.midiPath + " lists them)");
        return fail(failure, kExitInputOutput, plan.midiPath + " holds no notes: nothing to play (gorak-host midi "
                                                   + plan.midiPath + " lists what it holds)");
    }
    // Without --program the file's changes play as they stand; with it they are dropped unless
    // --keep-program-changes is given too.
    const bool dropPrograms = commandLine.has("program") && !commandLine.has("keep-program-changes");
    std::vector<MidiMessage> kept;
    kept.reserve(part.sequence.messages.size());
    for (const MidiMessage& message : part.sequence.messages) {
        if (!isProgramChange(message.bytes)) {
            kept.push_back(message);
        } else if (dropPrograms) {
            // Kept for the note printed once the plug-in has started, when the name of the playing
            // program is known. The time is in seconds, as droppedProgramsNote shows it.
            plan.droppedPrograms.push_back(DroppedProgramChange{plan.tempo.secondsAt(message.beat), message.bytes[1],
                                                                message.track, channelOf(message.bytes)});
        } else {
            kept.push_back(message);
            // Each number is listed once, in the order of its first appearance: changes to 5, 9
            // and 5 are listed as 5 and 9, though all three are played.
            if (std::find(plan.filePrograms.begin(), plan.filePrograms.end(), message.bytes[1]) == plan.filePrograms.end())
                plan.filePrograms.push_back(message.bytes[1]);
        }
    }
    part.sequence.messages = std::move(kept);
    return true;
}

/// The part's messages on their frames; a length that ends before the first note is refused.
bool scheduleInput(const PartResult& part, RenderPlan& plan, PlanFailure& failure)
{
    plan.events = scheduleEvents(part.sequence, plan.tempo, plan.sampleRate, plan.totalFrames);
    // Counts what was scheduled, not what the input holds. reportRender later uses the number to
    // decide whether a silent output is a failure.
    plan.notesSent = std::count_if(plan.events.begin(), plan.events.end(),
                                   [](const ScheduledEvent& event) { return isNoteOn(event.bytes); });
    if (plan.notesSent > 0)
        return true;
    // No note was scheduled, so either the part holds none, which is accepted for a render without
    // input, or its first note lies past the end. At 120 BPM a first note on beat 8 comes at 4 s,
    // so --seconds 3 is refused.
    const auto firstNote = std::find_if(part.sequence.messages.begin(), part.sequence.messages.end(),
                                        [](const MidiMessage& message) { return isNoteOn(message.bytes); });
    if (firstNote != part.sequence.messages.end())
        return fail(failure, kExitUsage, "the render ends at " + durationText(plan.seconds) + ", before the first note at "
                                             + durationText(plan.tempo.secondsAt(firstNote->beat)) + ": give a longer --seconds");
    return true;
}

}  // namespace

std::string droppedProgramsNote(const RenderPlan& plan, const std::string& playing)
{
    const std::vector<DroppedProgramChange>& dropped = plan.droppedPrograms;
    const bool one = dropped.size() == 1;
    const std::string& asked = plan.settings.program;
    // The program is put in quotes when it contains a space, as it would have to be typed.
    std::string text = "--program " + (asked.find(' ') == std::string::npos ? asked : "\"" + asked + "\"") + " plays "
                       + playing + " throughout; "
                       + (one ? std::string("the program change") : "the " + std::to_string(dropped.size()) + " program changes")
                       + " of " + (plan.midiPath.empty() ? std::string("the input") : plan.midiPath)
                       + (one ? " is" : " are") + " left out (";
    // With five dropped changes the first three are described and the text goes on with "and 2
    // more". The caller makes sure that there is at least one.
    for (size_t i = 0; i < dropped.size() && i < kNamedDroppedChanges; ++i)
        text += std::string(i == 0 ? "program " : "; program ") + std::to_string(dropped[i].program) + " at "
                + durationText(dropped[i].seconds) + " on track " + std::to_string(dropped[i].track) + ", channel "
                + std::to_string(dropped[i].channel);
    if (dropped.size() > kNamedDroppedChanges)
        text += " and " + std::to_string(dropped.size() - kNamedDroppedChanges) + " more";
    return text + "); --keep-program-changes plays " + (one ? "it" : "them");
}

bool planRender(const std::vector<std::string>& words, RenderPlan& plan, PlanFailure& failure)
{
    PlanInput input;
    std::string error;
    if (!parseCommandLine(words, kRenderOptions, input.commandLine, error))
        return fail(failure, kExitUsage, error, true);
    const CommandLine& commandLine = input.commandLine;
    plan.quiet = commandLine.has("quiet");
    // --quiet wins when both are given.
    plan.verbose = commandLine.has("verbose") && !plan.quiet;
    // These two run before the test for --list-programs, as a listing also needs the plug-in's
    // path and its settings, and a wrong option is reported there too.
    if (!readPlugin(input, plan, failure) || !readSettings(input, plan, failure))
        return false;
    // Listing asks for neither an output nor an input, so the plan goes back with no events and no
    // length, and only listPrograms tells the caller to stop after the list.
    if (commandLine.has("list-programs")) {
        plan.listPrograms = true;
        return true;
    }
    PartResult part;
    // Each step runs only if the one before it succeeded; the one that fails has already filled in
    // failure. part passes from choosePart to scheduleInput and is not kept in the plan, which
    // holds the finished events instead.
    return readOutput(input, plan, failure) && readInput(input, plan, failure) && chooseLength(input, plan, failure)
           && choosePart(input, plan, part, failure) && scheduleInput(part, plan, failure);
}

}  // namespace gorak::host
