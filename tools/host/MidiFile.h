#pragma once
// Standard MIDI files, format 0 and 1: the tracks merged into one sequence of channel messages
// with their tempo changes. Running status is followed, also across meta and system-exclusive
// events, as many real files expect; those events themselves are skipped except for tempo
// changes and track names. Every refusal names the track and the byte offset in the file where
// reading stopped; oddities that do not stop reading (a header that announces tracks the file
// does not hold, or none at all) become warnings.

#include "tools/host/MidiSequence.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

struct MidiTrack {
    int number = 0;  // counted from 1, in the order of the file's track chunks
    std::string name;  // its first track-name event, if any
    size_t byteOffset = 0;  // where its chunk starts in the file
    double endBeat = 0.0;  // its end-of-track event, or its last event
};

struct MidiFile {
    int format = 0;
    int announcedTracks = 0;  // the track count in the header
    int ticksPerBeat = 0;  // 0 for a time-code division
    MidiSequence sequence;
    std::vector<MidiTrack> tracks;
    std::vector<std::string> warnings;

    /// The beat of the last channel message, 0 without any.
    double lastMessageBeat() const;
    /// The end of the longest track.
    double endBeat() const;
};

/// Reads the file's bytes; false with the reason in error when they are not a usable MIDI file.
bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiFile& file, std::string& error);
bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiSequence& sequence, std::string& error);

/// The largest MIDI file read. Real files are kilobytes to a few megabytes; the limit keeps a
/// huge or endless input (a sparse file, /dev/zero) from taking the machine's memory.
constexpr uint64_t kMidiFileByteLimit = uint64_t{64} << 20;

/// The error names the path, and the system's reason when the file cannot be read. A file past
/// kMidiFileByteLimit and a stream that goes on past it are refused.
bool readMidiFile(const std::string& path, MidiFile& file, std::string& error);

}  // namespace gorak::host
