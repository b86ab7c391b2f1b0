#pragma once
// A note's velocity from the formats that give it as a fraction (CLAP's 0..1) to the MIDI velocity
// the engine reads: 127 times the fraction, rounded to the nearest, so that a MIDI velocity sent
// as velocity / 127 comes back as it was.

#include <cmath>
#include <cstdint>

namespace gorak {

/// A note on's velocity, held within 1..127: a note on whose velocity rounds to 0 (or is no
/// number) still sounds, at the softest, where MIDI's velocity 0 would make it a note off.
inline uint8_t noteOnVelocity(double velocity)
{
    if (!(velocity > 0.0))
        return 1;
    if (velocity >= 1.0)
        return 127;
    const long rounded = std::lround(velocity * 127.0);
    return static_cast<uint8_t>(rounded < 1 ? 1 : rounded);
}

/// A note off's velocity, within 0..127 (Gorak does not use it).
inline uint8_t noteOffVelocity(double velocity)
{
    if (!(velocity > 0.0))
        return 0;
    return velocity >= 1.0 ? 127 : static_cast<uint8_t>(std::lround(velocity * 127.0));
}

}  // namespace gorak
