/*
 * Turns scheduled MIDI events into the input event list of a CLAP plug-in. fill writes one block's
 * events into slots made beforehand and returns a record whose callbacks, listSize and listGet,
 * find those slots again through ctx. The next fill overwrites them, so a list serves for one
 * block only.
 */
#include "tools/host/ClapEventList.h"

#include <algorithm>
#include <cstring>

namespace gorak::host {

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr double kSevenBitRange = 127.0;

}  // namespace

// At least one slot: with none, fill could never take an event and next would stand still.
ClapEventList::ClapEventList(size_t capacity, bool clapNotes)
    : slots(std::max<size_t>(capacity, 1)), notesAsClapEvents(clapNotes)
{
    // The record points back at this object, so the object has to stay at its address while a
    // plug-in uses the list.
    list.ctx = this;
    list.size = listSize;
    list.get = listGet;
}

const clap::input_events_t* ClapEventList::fill(const std::vector<ScheduledEvent>& events, size_t& next,
                                                int64_t blockStart, int32_t frames)
{
    count = 0;
    while (next < events.size() && events[next].frame < blockStart + frames && count < slots.size()) {
        const ScheduledEvent& event = events[next++];
        Slot& slot = slots[count++];
        // Slots are reused, and the two kinds of event differ in size; zeroing leaves nothing of
        // an earlier one.
        std::memset(&slot, 0, sizeof slot);
        // An event held back from a full earlier block goes at the start of this one.
        const auto time = static_cast<uint32_t>(std::max<int64_t>(event.frame - blockStart, 0));
        // The low four bits are the channel: 0x93 is a note on, on channel 3 counted from 0.
        const uint8_t status = event.bytes[0] & 0xF0;
        if (notesAsClapEvents && (status == kNoteOn || status == kNoteOff)) {
            // A MIDI note on of velocity 0 is a note off; a CLAP note on of velocity 0 is not.
            const bool on = status == kNoteOn && event.bytes[2] != 0;
            slot.note.header = {sizeof(clap::event_note_t), time, clap::CORE_EVENT_SPACE_ID,
                                on ? clap::EVENT_NOTE_ON : clap::EVENT_NOTE_OFF, 0};
            slot.note.note_id = -1;
            slot.note.port_index = 0;
            slot.note.channel = static_cast<int16_t>(event.bytes[0] & 0x0F);
            slot.note.key = static_cast<int16_t>(event.bytes[1] & 0x7F);
            // MIDI's 0 to 127 becomes CLAP's 0 to 1.
            slot.note.velocity = (event.bytes[2] & 0x7F) / kSevenBitRange;
        } else {
            slot.midi.header = {sizeof(clap::event_midi_t), time, clap::CORE_EVENT_SPACE_ID, clap::EVENT_MIDI, 0};
            slot.midi.port_index = 0;
            std::memcpy(slot.midi.data, event.bytes, sizeof slot.midi.data);
        }
    }
    return &list;
}

uint32_t CLAP_CALL ClapEventList::listSize(const clap::input_events_t* events)
{
    return static_cast<uint32_t>(static_cast<const ClapEventList*>(events->ctx)->count);
}

const clap::event_header_t* CLAP_CALL ClapEventList::listGet(const clap::input_events_t* events, uint32_t index)
{
    const auto* self = static_cast<const ClapEventList*>(events->ctx);
    // An index past this block's events gives null, though older events may still lie in the slots
    // there.
    return index < self->count ? &self->slots[index].header : nullptr;
}

}  // namespace gorak::host
