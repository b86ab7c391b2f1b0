// gorak-host midi: what a MIDI file holds, to choose the part that render should play.

#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"
#include "tools/host/JsonValue.h"
#include "tools/host/MidiSummary.h"
#include "tools/host/ReadableUnits.h"

#include <cstdio>

namespace gorak::host {

const char* const kMidiUsage = "gorak-host midi FILE.mid [--json] [--tempo BPM]";

// The 64 MiB and the default of 120 are typed here as text, so a change to kMidiFileByteLimit or
// to defaultTempo in runMidiCommand has to be made here too.
const char* const kMidiHelp =
    "gorak-host midi: lists what a standard MIDI file holds, to choose the part that render plays.\n"
    "\n"
    "usage: gorak-host midi FILE.mid [--json] [--tempo BPM]\n"
    "\n"
    "Reads the file as render does (format 0 or 1, up to 64 MiB) and lists every track with its\n"
    "name, the channels it uses, its notes (count and range) and program changes; every channel\n"
    "in use with its tracks, notes and programs; the tempo map; and the length, to the last event\n"
    "(where render's default length ends, before the tail) and to the end of the longest track.\n"
    "Pick a part for render with --track N or --channel N. Warnings about the file go to\n"
    "standard error.\n"
    "\n"
    "  --json        print JSON\n"
    "  --tempo BPM   the tempo until the file sets one (default 120, as in render)\n";

namespace {

// Joins with single spaces, so {1, 10} gives "1 10"; an empty list gives an empty string, which
// printText relies on where a part has no programs.
std::string numbersText(const std::vector<int>& numbers)
{
    std::string text;
    for (const int number : numbers) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(number);
    }
    return text;
}

std::string rangeText(const NoteRange& range)
{
    // Without notes the range still holds its starting values, 127 and 0, and would print
    // backwards as G9-C-1.
    if (range.notes == 0)
        return "no notes";
    // For 12 notes from 60 to 72 this gives "12 notes C4-C5 (60-72)".
    return std::to_string(range.notes) + " notes " + noteNameText(range.lowest) + "-" + noteNameText(range.highest)
           + " (" + std::to_string(range.lowest) + "-" + std::to_string(range.highest) + ")";
}

JsonValue numbersJson(const std::vector<int>& numbers)
{
    JsonValue value = JsonValue::array();
    for (const int number : numbers)
        value.append(JsonValue::integer(number));
    return value;
}

// Serves tracks and channels alike; isTrack decides whether a name is written and which way the
// cross-reference points, since summarizeMidiFile fills channels only for a track and tracks only
// for a channel.
JsonValue partJson(const PartSummary& part, bool isTrack)
{
    JsonValue value = JsonValue::object();
    value.add("number", JsonValue::integer(part.number));
    if (isTrack)
        value.add("name", JsonValue::string(part.name));
    value.add("messages", JsonValue::integer(part.messages));
    value.add("notes", JsonValue::integer(part.range.notes));
    // Both keys are absent when notes is 0, so a reader of the JSON has to check for them.
    if (part.range.notes > 0) {
        value.add("lowest", JsonValue::integer(part.range.lowest));
        value.add("highest", JsonValue::integer(part.range.highest));
    }
    value.add(isTrack ? "channels" : "tracks", numbersJson(isTrack ? part.channels : part.tracks));
    value.add("programs", numbersJson(part.programs));
    return value;
}

JsonValue summaryJson(const MidiFile& file, const MidiSummary& summary)
{
    JsonValue root = JsonValue::object();
    root.add("format", JsonValue::integer(file.format));
    // The header's count, which can exceed the length of the tracks array when the file ends
    // early.
    root.add("announcedTracks", JsonValue::integer(file.announcedTracks));
    root.add("ticksPerBeat", JsonValue::integer(file.ticksPerBeat));
    root.add("messages", JsonValue::integer(static_cast<int64_t>(file.sequence.messages.size())));
    root.add("lastEventBeat", JsonValue::fixed(summary.lastEventBeat, 6));
    root.add("lastEventSeconds", JsonValue::fixed(summary.lastEventSeconds, 6));
    root.add("endBeat", JsonValue::fixed(summary.endBeat, 6));
    root.add("endSeconds", JsonValue::fixed(summary.endSeconds, 6));
    // add returns a reference to the stored array, which is then filled in place. Each such
    // reference is used only before the next add to root, so none has to outlive root's growth;
    // keep that order when adding keys.
    JsonValue& tracks = root.add("tracks", JsonValue::array());
    for (const PartSummary& track : summary.tracks)
        tracks.append(partJson(track, true));
    JsonValue& channels = root.add("channels", JsonValue::array());
    for (const PartSummary& channel : summary.channels)
        channels.append(partJson(channel, false));
    JsonValue& tempo = root.add("tempoMap", JsonValue::array());
    for (const TempoPoint& point : summary.tempoMap) {
        JsonValue& entry = tempo.append(JsonValue::object());
        entry.add("beat", JsonValue::fixed(point.beat, 6));
        entry.add("seconds", JsonValue::fixed(point.seconds, 6));
        entry.add("bpm", JsonValue::fixed(point.beatsPerMinute, 6));
    }
    JsonValue& warnings = root.add("warnings", JsonValue::array());
    for (const std::string& warning : file.warnings)
        warnings.append(JsonValue::string(warning));
    return root;
}

void printText(const std::string& path, const MidiFile& file, const MidiSummary& summary)
{
    std::printf("%s: format %d, %zu tracks (the header announces %d), ", path.c_str(), file.format,
                file.tracks.size(), file.announcedTracks);
    // A time-code file leaves ticksPerBeat at 0. Its own tempo events are dropped and a 120 BPM
    // change is put at beat 0, so --tempo does not alter its tempo map.
    if (file.ticksPerBeat > 0)
        std::printf("%d ticks per beat\n", file.ticksPerBeat);
    else
        std::printf("time-code division (placed at 120 BPM)\n");
    std::printf("length: %s to the last event (beat %.3f), %s to the end of the longest track (beat %.3f)\n",
                durationText(summary.lastEventSeconds).c_str(), summary.lastEventBeat,
                durationText(summary.endSeconds).c_str(), summary.endBeat);
    std::printf("\ntracks (--track N):\n");
    for (const PartSummary& track : summary.tracks) {
        // The quoted name is a temporary that lives until printf returns. The width of 24 pads
        // short names but does not cut long ones, which push the rest of the line right.
        std::printf("  %3d  %-24s ", track.number, ("\"" + track.name + "\"").c_str());
        // A track may hold only meta events, such as its name and tempo changes.
        if (track.messages == 0)
            std::printf("no channel messages\n");
        else
            std::printf("channels %-8s %s%s%s\n", numbersText(track.channels).c_str(), rangeText(track.range).c_str(),
                        track.programs.empty() ? "" : ", programs ", numbersText(track.programs).c_str());
    }
    std::printf("\nchannels (--channel N):\n");
    for (const PartSummary& channel : summary.channels)
        std::printf("  %3d  tracks %-8s %s%s%s\n", channel.number, numbersText(channel.tracks).c_str(),
                    rangeText(channel.range).c_str(), channel.programs.empty() ? "" : ", programs ",
                    numbersText(channel.programs).c_str());
    if (summary.channels.empty())
        std::printf("  none\n");
    std::printf("\ntempo map (beat, time, BPM):\n");
    // There is at least one row: the summary opens the map at beat 0 before it looks at the file's
    // changes.
    for (const TempoPoint& point : summary.tempoMap)
        std::printf("  %10.3f  %12s  %.3f\n", point.beat, durationText(point.seconds).c_str(), point.beatsPerMinute);
}

}  // namespace

int runMidiCommand(const std::vector<std::string>& words)
{
    constexpr const char* kCommand = "midi";
    const std::vector<OptionSpec> options = {{"json", false}, {"tempo", true}};
    CommandLine commandLine;
    std::string error;
    double defaultTempo = 120.0;
    // readNumber works on the commandLine that parsing fills, so it runs only after parsing has
    // succeeded. Both steps share error, so one report serves either failure.
    if (!parseCommandLine(words, options, commandLine, error)
        || !readNumber(commandLine, "tempo", 1.0, 1000.0, defaultTempo, error))
        return reportUsageError(kCommand, error);
    // With two or more words the message names the second, as the first is taken for the file.
    if (commandLine.positional.size() != 1)
        return reportUsageError(kCommand, commandLine.positional.empty()
                                              ? "give one FILE.mid"
                                              : strayWordMessage(commandLine.positional[1], options, "one FILE.mid"));
    const std::string& path = commandLine.positional[0];
    MidiFile file;
    // readMidiFile already puts the path into error, whereas the warnings below come without it
    // and get it here.
    if (!readMidiFile(path, file, error))
        return reportFailure(kCommand, kExitInputOutput, error);
    for (const std::string& warning : file.warnings)
        reportWarning(kCommand, path + ": " + warning);
    const MidiSummary summary = summarizeMidiFile(file, defaultTempo);
    // fputs rather than printf, because a track name in the JSON may hold a percent sign.
    if (commandLine.has("json"))
        std::fputs(summaryJson(file, summary).write().c_str(), stdout);
    else
        printText(path, file, summary);
    return kExitSuccess;
}

}  // namespace gorak::host
