#pragma once
// One part of a song: the channel messages of some MIDI channels and some tracks only, moved by
// a number of semitones. The tempo changes stay, whichever track they came from.

#include "tools/host/MidiSequence.h"

#include <cstdint>
#include <vector>

namespace gorak::host {

struct PartSelection {
    std::vector<int> channels;  // 1..16; empty: every channel
    std::vector<int> tracks;  // counted from 1; empty: every track
    int transpose = 0;  // semitones

    bool selectsEverything() const { return channels.empty() && tracks.empty() && transpose == 0; }
};

struct PartResult {
    MidiSequence sequence;
    int64_t notesOutOfRange = 0;  // note messages the transposition moved off the keyboard (0-127)
};

/// Notes that leave 0..127 are dropped, their note-ons and note-offs alike, so nothing hangs.
PartResult selectPart(const MidiSequence& sequence, const PartSelection& selection);

}  // namespace gorak::host
