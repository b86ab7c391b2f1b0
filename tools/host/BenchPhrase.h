#pragma once
// The fixed phrase bench plays: a 16-beat loop of legato runs (gliding on synths that glide),
// staccato retriggers, held notes, pitch-bend sweeps and channel-volume (controller 7) moves,
// repeated for as long as asked. Any MIDI synth plays it alike.

#include "tools/host/MidiSequence.h"

namespace gorak::host {

constexpr double kBenchBeatsPerMinute = 120.0;
constexpr double kBenchLoopBeats = 16.0;

/// Enough loops of the phrase to cover the given number of beats.
MidiSequence makeBenchPhrase(double beats);

/// One accented note of one beat at the start, then silence: what a synth costs while its
/// effects ring out and fall silent.
MidiSequence makeSilencePhrase();

}  // namespace gorak::host
