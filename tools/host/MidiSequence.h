#pragma once
// Music as the host reads it before rendering: MIDI channel messages and tempo changes placed on
// a time line of beats (quarter notes). MIDI files and note strings both become one of these.

#include <cstdint>
#include <vector>

namespace gorak::host {

struct MidiMessage {
    double beat = 0.0;
    uint8_t bytes[3] = {0, 0, 0};
    int track = 0;  // the MIDI file's track it came from, counted from 1; 0 for note strings
};

struct TempoChange {
    double beat = 0.0;
    double beatsPerMinute = 120.0;
};

struct MidiSequence {
    std::vector<MidiMessage> messages;  // in playing order; equal beats keep their order
    std::vector<TempoChange> tempoChanges;  // sorted by beat
};

}  // namespace gorak::host
