/*
 * Turns a beat-timed sequence into frame-stamped events, then measures how densely they fall into
 * blocks. The counting relies on the frame order that the scheduling leaves behind.
 */
#include "tools/host/EventSchedule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gorak::host {

std::vector<ScheduledEvent> scheduleEvents(const MidiSequence& sequence, const TempoMap& tempo,
                                           double sampleRate, int64_t endFrame)
{
    std::vector<ScheduledEvent> events;
    for (const MidiMessage& message : sequence.messages) {
        // Adding 0.5 before floor rounds halves up: 10.5 becomes frame 11.
        const double frame = std::floor(tempo.secondsAt(message.beat) * sampleRate + 0.5);
        // Compared as doubles, so an out-of-range value is dropped before the integer cast.
        if (frame < 0.0 || frame >= static_cast<double>(endFrame))
            continue;
        ScheduledEvent event;
        event.frame = static_cast<int64_t>(frame);
        memcpy(event.bytes, message.bytes, sizeof event.bytes);
        events.push_back(event);
    }
    // Stable, so messages on the same frame keep their sequence order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScheduledEvent& a, const ScheduledEvent& b) { return a.frame < b.frame; });
    return events;
}

size_t largestBlockEventCount(const std::vector<ScheduledEvent>& events, int32_t blockFrames)
{
    size_t largest = 0;
    size_t count = 0;
    // No event has a negative frame, so -1 makes the first one start a new count.
    int64_t block = -1;
    for (const ScheduledEvent& event : events) {
        const int64_t eventBlock = event.frame / blockFrames;
        // With blocks of 512, frames 0, 511 and 512 give blocks 0, 0 and 1, so the largest count
        // is 2.
        count = eventBlock == block ? count + 1 : 1;
        block = eventBlock;
        largest = std::max(largest, count);
    }
    return largest;
}

}  // namespace gorak::host
