#pragma once
// MIDI messages placed on sample frames, in playing order, for a host's transport to hand to a
// plug-in block by block.

#include "tools/host/MidiSequence.h"
#include "tools/host/TempoMap.h"

#include <cstdint>
#include <vector>

namespace gorak::host {

struct ScheduledEvent {
    int64_t frame = 0;
    uint8_t bytes[3] = {0, 0, 0};
};

/// The sequence's messages at their frames (rounded to the nearest), in order. Messages at or
/// beyond endFrame are left out.
std::vector<ScheduledEvent> scheduleEvents(const MidiSequence& sequence, const TempoMap& tempo,
                                           double sampleRate, int64_t endFrame);

/// The most events that fall into any one block of blockFrames frames.
size_t largestBlockEventCount(const std::vector<ScheduledEvent>& events, int32_t blockFrames);

}  // namespace gorak::host
