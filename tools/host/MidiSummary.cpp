/*
 * Turns a parsed MIDI file into the figures a listing shows. One pass over the merged messages
 * adds each to its channel and, when its track number is in the list, to that track, linking the
 * two. The tempo changes then become a list of points, whose times, like the two lengths, come
 * from a TempoMap built on the same changes and default tempo.
 */
#include "tools/host/MidiSummary.h"

#include "tools/host/TempoMap.h"

#include <algorithm>

namespace gorak::host {

namespace {

constexpr const char* kPitchNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr int kChannels = 16;

void addOnce(std::vector<int>& values, int value)
{
    if (std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
}

void count(PartSummary& part, const MidiMessage& message)
{
    ++part.messages;
    const uint8_t kind = message.bytes[0] & 0xF0;
    // A note-on with velocity 0 is MIDI's other way to write a note-off, so it does not count as a
    // note.
    if (kind == 0x90 && message.bytes[2] > 0) {
        ++part.range.notes;
        // The range starts at 127 and 0, so the first note sets both ends.
        part.range.lowest = std::min<int>(part.range.lowest, message.bytes[1]);
        part.range.highest = std::max<int>(part.range.highest, message.bytes[1]);
    }
    if (kind == 0xC0)
        addOnce(part.programs, message.bytes[1]);
}

}  // namespace

std::string noteNameText(int note)
{
    // 60 gives index 0 and 60 / 12 - 1 = 4, so "C4"; 0 gives "C-1". A negative note would index
    // before the table, so callers must not pass one.
    return std::string(kPitchNames[note % 12]) + std::to_string(note / 12 - 1);
}

MidiSummary summarizeMidiFile(const MidiFile& file, double defaultBeatsPerMinute)
{
    MidiSummary summary;
    for (const MidiTrack& track : file.tracks) {
        PartSummary part;
        part.number = track.number;
        part.name = track.name;
        summary.tracks.push_back(part);
    }
    std::vector<PartSummary> channels(kChannels);
    for (int channel = 0; channel < kChannels; ++channel)
        channels[static_cast<size_t>(channel)].number = channel + 1;
    // Which tracks each channel has met, so that a file of many tracks costs no search per message.
    std::vector<std::vector<bool>> channelHasTrack(kChannels, std::vector<bool>(summary.tracks.size() + 1, false));
    for (const MidiMessage& message : file.sequence.messages) {
        const int channel = (message.bytes[0] & 0x0F) + 1;
        PartSummary& byChannel = channels[static_cast<size_t>(channel - 1)];
        count(byChannel, message);
        if (message.track >= 1 && static_cast<size_t>(message.track) <= summary.tracks.size()) {
            const auto track = static_cast<size_t>(message.track);
            if (!channelHasTrack[static_cast<size_t>(channel - 1)][track]) {
                channelHasTrack[static_cast<size_t>(channel - 1)][track] = true;
                byChannel.tracks.push_back(message.track);
                addOnce(summary.tracks[track - 1].channels, channel);
            }
            count(summary.tracks[track - 1], message);
        } else {
            // A track number outside the list, such as 0, has no summary to add to and is noted on
            // the channel alone.
            addOnce(byChannel.tracks, message.track);
        }
    }
    for (PartSummary& track : summary.tracks)
        std::sort(track.channels.begin(), track.channels.end());
    for (PartSummary& channel : channels) {
        std::sort(channel.tracks.begin(), channel.tracks.end());
        if (channel.messages > 0)
            summary.channels.push_back(channel);
    }

    const TempoMap tempo(file.sequence.tempoChanges, defaultBeatsPerMinute);
    summary.tempoMap.push_back(TempoPoint{0.0, 0.0, defaultBeatsPerMinute});
    for (const TempoChange& change : file.sequence.tempoChanges) {
        // Negated so that a NaN tempo is skipped as well as zero and below.
        if (!(change.beatsPerMinute > 0.0))
            continue;
        // A change at the last point's beat replaces its tempo: with a default of 120 and a file
        // that sets 90 at beat 0, the map holds one entry, 90.
        if (change.beat <= summary.tempoMap.back().beat)
            summary.tempoMap.back().beatsPerMinute = change.beatsPerMinute;
        else
            summary.tempoMap.push_back(TempoPoint{change.beat, tempo.secondsAt(change.beat), change.beatsPerMinute});
    }
    summary.lastEventBeat = file.lastMessageBeat();
    summary.lastEventSeconds = tempo.secondsAt(summary.lastEventBeat);
    summary.endBeat = file.endBeat();
    summary.endSeconds = tempo.secondsAt(summary.endBeat);
    return summary;
}

}  // namespace gorak::host
