#pragma once

#include <cstdint>

namespace gorak {

/// One MIDI message of a block's event list, with its position in the block.
struct MidiEvent {
    int32_t deltaFrames;
    uint8_t data[3];
};

}  // namespace gorak
