/*
 * Turns a beat-based MIDI sequence into the event lists a plug-in gets per block. scheduleEvents
 * places messages on sample frames in ascending order, and the other two parts rely on that order.
 * largestBlockEventCount finds the capacity for a BlockEventList, whose fill then walks the events
 * with a cursor kept by the caller.
 */
#include "tools/host/EventSchedule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gorak::host {

namespace {

// The words ahead of the pointer array, holding numEvents and reserved.
constexpr size_t kListHeaderWords = 2;

}  // namespace

std::vector<ScheduledEvent> scheduleEvents(const MidiSequence& sequence, const TempoMap& tempo,
                                           double sampleRate, int64_t endFrame)
{
    std::vector<ScheduledEvent> events;
    for (const MidiMessage& message : sequence.messages) {
        // Rounds to the nearest frame: 0.5 s at 44100 Hz is frame 22050. Messages at or past
        // endFrame are dropped, note-offs included.
        const double frame = std::floor(tempo.secondsAt(message.beat) * sampleRate + 0.5);
        if (frame < 0.0 || frame >= static_cast<double>(endFrame))
            continue;
        ScheduledEvent event;
        event.frame = static_cast<int64_t>(frame);
        memcpy(event.bytes, message.bytes, sizeof event.bytes);
        events.push_back(event);
    }
    // Stable, because messages rounded to one frame must keep their order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScheduledEvent& a, const ScheduledEvent& b) { return a.frame < b.frame; });
    return events;
}

// Counts runs of equal block numbers: frames 0, 511 and 512 in blocks of 512 give 2. No events
// give 0.
size_t largestBlockEventCount(const std::vector<ScheduledEvent>& events, int32_t blockFrames)
{
    size_t largest = 0;
    size_t count = 0;
    int64_t block = -1;
    for (const ScheduledEvent& event : events) {
        const int64_t eventBlock = event.frame / blockFrames;
        count = eventBlock == block ? count + 1 : 1;
        block = eventBlock;
        largest = std::max(largest, count);
    }
    return largest;
}

// At least one slot, so the storage is never empty.
BlockEventList::BlockEventList(size_t capacity)
    : midiEvents(std::max<size_t>(capacity, 1)), listWords(kListHeaderWords + std::max<size_t>(capacity, 1), 0)
{
}

// The list points into this object's storage, so the next fill overwrites it.
const vst::VstEvents* BlockEventList::fill(const std::vector<ScheduledEvent>& events, size_t& next,
                                           int64_t blockStart, int32_t frames)
{
    auto* list = reinterpret_cast<vst::VstEvents*>(listWords.data());
    vst::VstEvent** pointers = reinterpret_cast<vst::VstEvent**>(listWords.data() + kListHeaderWords);
    int32_t count = 0;
    // Events beyond the capacity stay at next for the following block.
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
