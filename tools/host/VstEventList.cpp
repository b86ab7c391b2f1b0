/*
 * Packs the scheduled events of one audio block into buffers that are sized once and reused. The
 * caller's next index carries the position from block to block, so events must be in frame order
 * and blocks must be filled in order. The returned list points into this object and holds only
 * until the next fill.
 */
#include "tools/host/VstEventList.h"

#include <algorithm>
#include <cstring>

namespace gorak::host {

namespace {

constexpr size_t kListHeaderWords = 2;

}  // namespace

// A capacity of zero becomes one, since fill could otherwise never move next forward.
BlockEventList::BlockEventList(size_t capacity)
    : midiEvents(std::max<size_t>(capacity, 1)), listWords(kListHeaderWords + std::max<size_t>(capacity, 1), 0)
{
}

const vst::VstEvents* BlockEventList::fill(const std::vector<ScheduledEvent>& events, size_t& next,
                                           int64_t blockStart, int32_t frames)
{
    auto* list = reinterpret_cast<vst::VstEvents*>(listWords.data());
    vst::VstEvent** pointers = reinterpret_cast<vst::VstEvent**>(listWords.data() + kListHeaderWords);
    int32_t count = 0;
    // Stops at the first event past the block or when the buffer is full; next then stays on the
    // first unsent event.
    while (next < events.size() && events[next].frame < blockStart + frames
           && static_cast<size_t>(count) < midiEvents.size()) {
        const ScheduledEvent& event = events[next++];
        vst::VstMidiEvent& midi = midiEvents[static_cast<size_t>(count)];
        memset(&midi, 0, sizeof midi);
        midi.type = vst::kVstMidiType;
        midi.byteSize = sizeof midi;
        // An event held back from a full earlier block goes at the start of this one.
        midi.deltaFrames = static_cast<int32_t>(std::max<int64_t>(event.frame - blockStart, 0));
        for (int i = 0; i < 3; ++i)
            midi.midiData[i] = static_cast<char>(event.bytes[i]);
        pointers[count++] = reinterpret_cast<vst::VstEvent*>(&midi);
    }
    list->numEvents = count;
    list->reserved = 0;
    return list;
}

}  // namespace gorak::host
