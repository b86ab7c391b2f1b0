#pragma once
// Bounded reading of the atoms a host hands over: the event port's sequence, the objects in it,
// and the atoms of the UI's port events. Every size is checked against the bytes that hold it
// before a field behind it is read. LV2's own walks (LV2_ATOM_SEQUENCE_FOREACH,
// lv2_atom_object_get) trust each event's and each property's size, so that one claiming more
// than it holds sends them past the host's buffer; these walks stop there instead, keeping what
// came before.

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

namespace gorak::lv2 {

/// The events of a sequence whose body is sequence.atom.size bytes long, in order, for a
/// range-for. The walk ends at the first event whose header or body reaches past that body.
class SequenceEvents {
public:
    explicit SequenceEvents(const LV2_Atom_Sequence& sequence);

    class Iterator {
    public:
        Iterator(const uint8_t* position, const uint8_t* bodyEnd);
        const LV2_Atom_Event& operator*() const { return *event; }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return event != other.event; }

    private:
        const uint8_t* limit;
        const LV2_Atom_Event* event;  // null at the end of the walk
    };

    Iterator begin() const { return Iterator(first, limit); }
    Iterator end() const { return Iterator(limit, limit); }

private:
    const uint8_t* first;
    const uint8_t* limit;
};

/// The atom as an object, when its type is objectType or blankType and it has room for the
/// object's id and type; null otherwise. The atom itself must lie whole in the caller's bytes.
const LV2_Atom_Object* asObject(const LV2_Atom& atom, LV2_URID objectType, LV2_URID blankType);

/// The value of the object's first property with this key; null when there is none. Properties
/// are read while their header and value lie whole inside the object.
const LV2_Atom* propertyValue(const LV2_Atom_Object& object, LV2_URID key);

}  // namespace gorak::lv2
