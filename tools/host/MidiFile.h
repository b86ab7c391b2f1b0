#pragma once
// Standard MIDI files, format 0 and 1: the tracks merged into one sequence of channel messages
// with their tempo changes. Running status is followed; meta events other than the tempo, and
// system-exclusive messages, are skipped.

#include "tools/host/MidiSequence.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

/// Reads the file's bytes; false with the reason in error when they are not a usable MIDI file.
bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiSequence& sequence, std::string& error);

bool readMidiFile(const std::string& path, MidiSequence& sequence, std::string& error);

}  // namespace gorak::host
