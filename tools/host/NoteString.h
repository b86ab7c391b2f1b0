#pragma once
// A compact way to write a phrase on the command line:
//   NOTE:START:LENGTH[@VELOCITY] ...
// NOTE is a MIDI note number (0..127) or a name such as C4, F#2 or Bb3 (C4 = 60); START and
// LENGTH are in beats (quarter notes) and may have decimals; VELOCITY is 1..127 (default 100).
// Notes are separated by spaces or commas. Overlapping notes are played legato: "60:0:1.1 62:1:1"
// holds 60 until 62 has started. At equal times note-offs go before note-ons.

#include "tools/host/MidiSequence.h"

#include <string>

namespace gorak::host {

constexpr int kDefaultNoteVelocity = 100;

bool parseNoteString(const std::string& text, MidiSequence& sequence, std::string& error);

/// A note number from its number or its name; -1 when it is neither.
int parseNoteName(const std::string& text);

}  // namespace gorak::host
