/*
 * Walks the events of a sequence and the properties of an object by byte position, measuring each
 * step against the end of the enclosing body. An event is vetted before the iterator holds it, and
 * a null event is both the end of the walk and what end() compares equal to. Property lookup steps
 * the same way but answers null at the first value that overruns. Results point into the caller's
 * atoms, so they last only as long as those bytes.
 */
#include "lv2/AtomReader.h"

#include <lv2/atom/util.h>

#include <cstddef>

namespace gorak::lv2 {

namespace {

size_t bytesBetween(const uint8_t* position, const uint8_t* end)
{
    // A position beyond the end counts as no room; the bare difference would be negative and turn
    // into a huge size_t.
    return position < end ? static_cast<size_t>(end - position) : 0;
}

/// The event at position when its header and its body lie whole before end.
const LV2_Atom_Event* wholeEventAt(const uint8_t* position, const uint8_t* end)
{
    const size_t room = bytesBetween(position, end);
    if (room < sizeof(LV2_Atom_Event))
        return nullptr;
    const auto* event = reinterpret_cast<const LV2_Atom_Event*>(position);
    // The check above keeps this subtraction from wrapping. With 40 bytes of room the 16-byte
    // header leaves 24: a body of 24 passes, one of 25 does not.
    return event->body.size <= room - sizeof(LV2_Atom_Event) ? event : nullptr;
}

/// Where the item after one of headerBytes and bodyBytes (padded to 8) starts, at most end.
const uint8_t* after(const uint8_t* position, size_t headerBytes, uint32_t bodyBytes, const uint8_t* end)
{
    const size_t step = headerBytes + lv2_atom_pad_size(bodyBytes);
    // A 3-byte MIDI body pads to 8, so the next event starts 16 + 8 = 24 bytes on. The last item's
    // padding may be absent, hence the stop at end.
    return step < bytesBetween(position, end) ? position + step : end;
}

}  // namespace

SequenceEvents::SequenceEvents(const LV2_Atom_Sequence& sequence)
{
    const auto* body = reinterpret_cast<const uint8_t*>(&sequence.body);
    limit = body + sequence.atom.size;
    // Too short for its own unit field, a sequence gets first equal to limit and so reads as
    // empty.
    first = sequence.atom.size >= sizeof(LV2_Atom_Sequence_Body) ? body + sizeof(LV2_Atom_Sequence_Body) : limit;
}

SequenceEvents::Iterator::Iterator(const uint8_t* position, const uint8_t* bodyEnd)
    : limit(bodyEnd), event(wholeEventAt(position, bodyEnd))
{
}

SequenceEvents::Iterator& SequenceEvents::Iterator::operator++()
{
    const auto* position = reinterpret_cast<const uint8_t*>(event);
    // Needs a current event: incrementing an iterator at the end would read through null.
    event = wholeEventAt(after(position, sizeof(LV2_Atom_Event), event->body.size, limit), limit);
    return *this;
}

const LV2_Atom_Object* asObject(const LV2_Atom& atom, LV2_URID objectType, LV2_URID blankType)
{
    const bool isObject = atom.type == objectType || atom.type == blankType;
    return isObject && atom.size >= sizeof(LV2_Atom_Object_Body) ? reinterpret_cast<const LV2_Atom_Object*>(&atom)
                                                                 : nullptr;
}

const LV2_Atom* propertyValue(const LV2_Atom_Object& object, LV2_URID key)
{
    const auto* body = reinterpret_cast<const uint8_t*>(&object.body);
    const uint8_t* end = body + object.atom.size;
    const uint8_t* position = body + sizeof(LV2_Atom_Object_Body);
    while (bytesBetween(position, end) >= sizeof(LV2_Atom_Property_Body)) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(position);
        // Tested before the key, so even a matching property is refused when its value overruns.
        if (property->value.size > bytesBetween(position, end) - sizeof(LV2_Atom_Property_Body))
            return nullptr;
        if (property->key == key)
            return &property->value;
        position = after(position, sizeof(LV2_Atom_Property_Body), property->value.size, end);
    }
    return nullptr;
}

}  // namespace gorak::lv2
