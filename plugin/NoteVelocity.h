#pragma once
// Note velocities of the formats that carry them as fractions (VST 3 and CLAP: 0..1), turned into
// the MIDI velocity the engine takes (0..127).
//
// The rule: the nearest of the 128 MIDI values, velocity x 127 rounded half up, held within
// 0..127 (NaN counts as 0). A host's MIDI velocity v, sent as v / 127, comes back as v exactly.
// A note-on never becomes velocity 0, which MIDI reads as a note-off: anything below 1.5 / 127
// plays at 1, the softest velocity there is, so that every note-on a host sends sounds.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gorak {

inline uint8_t midiVelocity(double fraction)
{
    if (!(fraction > 0.0))
        return 0;
    return static_cast<uint8_t>(std::min(std::floor(fraction * 127.0 + 0.5), 127.0));
}

inline uint8_t noteOnVelocity(double fraction)
{
    return std::max<uint8_t>(midiVelocity(fraction), 1);
}

}  // namespace gorak
