/*
 * Copies the messages that pass the channel and track filters into a new sequence, shifting note
 * numbers on the way. Tempo changes are kept whatever track is chosen, so the beats keep their
 * timing.
 */
#include "tools/host/PartSelection.h"

#include <algorithm>

namespace gorak::host {

namespace {

/// Channel messages whose first data byte is a note number: note off, note on, key pressure.
bool carriesNote(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    return kind == 0x80 || kind == 0x90 || kind == 0xA0;
}

bool contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

PartResult selectPart(const MidiSequence& sequence, const PartSelection& selection)
{
    PartResult result;
    result.sequence.tempoChanges = sequence.tempoChanges;
    for (const MidiMessage& message : sequence.messages) {
        const int channel = (message.bytes[0] & 0x0F) + 1;
        // An empty list lets everything through; with both lists set, a message must match both.
        if (!selection.channels.empty() && !contains(selection.channels, channel))
            continue;
        if (!selection.tracks.empty() && !contains(selection.tracks, message.track))
            continue;
        MidiMessage moved = message;
        if (carriesNote(message.bytes[0]) && selection.transpose != 0) {
            const int note = message.bytes[1] + selection.transpose;
            // Up 12, note 120 would become 132, so it is dropped. Its note-on and note-off shift
            // alike and go together, adding 2 to the count.
            if (note < 0 || note > 127) {
                ++result.notesOutOfRange;
                continue;
            }
            moved.bytes[1] = static_cast<uint8_t>(note);
        }
        result.sequence.messages.push_back(moved);
    }
    return result;
}

}  // namespace gorak::host
