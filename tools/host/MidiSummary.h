#pragma once
// What a MIDI file holds, for a person choosing the part to render: its tracks and channels
// with their notes and programs, its tempo map and its length.

#include "tools/host/MidiFile.h"

#include <string>
#include <vector>

namespace gorak::host {

struct NoteRange {
    int64_t notes = 0;  // note-ons with a velocity above 0
    int lowest = 127;
    int highest = 0;
};

/// A track (numbered from 1, with its name) or a channel (1-16) of the file.
struct PartSummary {
    int number = 0;
    std::string name;
    int64_t messages = 0;  // channel messages
    NoteRange range;
    std::vector<int> channels;  // of a track: the channels it uses
    std::vector<int> tracks;  // of a channel: the tracks that use it
    std::vector<int> programs;  // program changes, in order of first use
};

struct TempoPoint {
    double beat = 0.0;
    double seconds = 0.0;
    double beatsPerMinute = 0.0;
};

struct MidiSummary {
    std::vector<PartSummary> tracks;
    std::vector<PartSummary> channels;  // only those in use
    std::vector<TempoPoint> tempoMap;  // the tempo from beat 0 on, then each change
    double lastEventBeat = 0.0;
    double lastEventSeconds = 0.0;
    double endBeat = 0.0;  // the end of the longest track
    double endSeconds = 0.0;
};

/// defaultBeatsPerMinute holds until the file sets a tempo, as in render.
MidiSummary summarizeMidiFile(const MidiFile& file, double defaultBeatsPerMinute);

/// "C4" for 60, sharps for the black keys.
std::string noteNameText(int note);

}  // namespace gorak::host
