#pragma once
// The per-block input events a CLAP plug-in receives from gorak-host: note on and off as CLAP
// note events (the note dialect hosts prefer; or as MIDI messages, for a plug-in that takes only
// MIDI or when asked), every other MIDI message as a MIDI event, each at its frame in the block.

#include "clap/ClapAbi.h"
#include "tools/host/EventSchedule.h"

#include <cstdint>
#include <vector>

namespace gorak::host {

class ClapEventList {
public:
    /// Room for capacity events is made up front, so filling the list while audio is rendered
    /// allocates nothing. notesAsClapEvents: note on and off as event_note_t, else as MIDI.
    ClapEventList(size_t capacity, bool notesAsClapEvents);

    /// Lists the events of [blockStart, blockStart + frames) starting from next, which moves past
    /// them. At most capacity events go into one block; the rest wait for the next block.
    const clap::input_events_t* fill(const std::vector<ScheduledEvent>& events, size_t& next, int64_t blockStart,
                                     int32_t frames);
    size_t size() const { return count; }

private:
    union Slot {
        clap::event_header_t header;
        clap::event_note_t note;
        clap::event_midi_t midi;
    };

    static uint32_t CLAP_CALL listSize(const clap::input_events_t* list);
    static const clap::event_header_t* CLAP_CALL listGet(const clap::input_events_t* list, uint32_t index);

    std::vector<Slot> slots;
    size_t count = 0;
    bool notesAsClapEvents;
    clap::input_events_t list{};
};

}  // namespace gorak::host
