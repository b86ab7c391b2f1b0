#pragma once
// MIDI messages placed on sample frames, and the per-block VstEvents list a plug-in receives,
// with each event's offset into its block in deltaFrames.

#include "tools/host/MidiSequence.h"
#include "tools/host/TempoMap.h"
#include "vst/VstAbi.h"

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

/// The VstEvents list of one block. Room for capacity events is made up front, so filling the
/// list while audio is rendered allocates nothing.
class BlockEventList {
public:
    explicit BlockEventList(size_t capacity);

    /// Lists the events of [blockStart, blockStart + frames) starting from next, which moves past
    /// them. At most capacity events go into one block; the rest wait for the next block.
    const vst::VstEvents* fill(const std::vector<ScheduledEvent>& events, size_t& next,
                               int64_t blockStart, int32_t frames);

private:
    std::vector<vst::VstMidiEvent> midiEvents;
    /// numEvents, the reserved word, then the event pointers: the layout of VstEvents.
    std::vector<intptr_t> listWords;
};

}  // namespace gorak::host
