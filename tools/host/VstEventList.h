#pragma once
// The per-block VstEvents list a VST 2 plug-in receives, with each event's offset into its block
// in deltaFrames.

#include "tools/host/EventSchedule.h"
#include "vst/VstAbi.h"

#include <cstdint>
#include <vector>

namespace gorak::host {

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
