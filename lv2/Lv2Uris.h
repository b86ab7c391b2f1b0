#pragma once
// The URIs the plug-in and its UI use, mapped to numbers once at instantiation.

#include "lv2/Lv2Names.h"
#include "plugin/Parameters.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gorak::lv2 {

struct Lv2Uris {
    LV2_URID atomBlank = 0;
    LV2_URID atomChunk = 0;
    LV2_URID atomObject = 0;
    LV2_URID atomSequence = 0;
    LV2_URID atomFloat = 0;
    LV2_URID atomDouble = 0;
    LV2_URID atomInt = 0;
    LV2_URID atomLong = 0;
    LV2_URID atomString = 0;
    LV2_URID atomVector = 0;
    LV2_URID atomUrid = 0;
    LV2_URID atomEventTransfer = 0;
    LV2_URID midiEvent = 0;
    LV2_URID timePosition = 0;
    LV2_URID timeBeatsPerMinute = 0;
    LV2_URID patchSet = 0;
    LV2_URID patchGet = 0;
    LV2_URID patchPut = 0;
    LV2_URID patchBody = 0;
    LV2_URID patchProperty = 0;
    LV2_URID patchValue = 0;
    LV2_URID logError = 0;
    LV2_URID logWarning = 0;
    LV2_URID program = 0;
    LV2_URID programName = 0;
    LV2_URID values = 0;
    LV2_URID bank = 0;
    LV2_URID programState = 0;

    explicit Lv2Uris(const LV2_URID_Map& map)
    {
        const auto id = [&map](const char* uri) { return map.map(map.handle, uri); };
        atomBlank = id(LV2_ATOM__Blank);
        atomChunk = id(LV2_ATOM__Chunk);
        atomObject = id(LV2_ATOM__Object);
        atomSequence = id(LV2_ATOM__Sequence);
        atomFloat = id(LV2_ATOM__Float);
        atomDouble = id(LV2_ATOM__Double);
        atomInt = id(LV2_ATOM__Int);
        atomLong = id(LV2_ATOM__Long);
        atomString = id(LV2_ATOM__String);
        atomVector = id(LV2_ATOM__Vector);
        atomUrid = id(LV2_ATOM__URID);
        atomEventTransfer = id(LV2_ATOM__eventTransfer);
        midiEvent = id(LV2_MIDI__MidiEvent);
        timePosition = id(LV2_TIME__Position);
        timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
        patchSet = id(LV2_PATCH__Set);
        patchGet = id(LV2_PATCH__Get);
        patchPut = id(LV2_PATCH__Put);
        patchBody = id(LV2_PATCH__body);
        patchProperty = id(LV2_PATCH__property);
        patchValue = id(LV2_PATCH__value);
        logError = id(LV2_LOG__Error);
        logWarning = id(LV2_LOG__Warning);
        program = id(kProgramUri);
        programName = id(kProgramNameUri);
        values = id(kValuesUri);
        bank = id(kBankUri);
        programState = id(kProgramStateUri);
    }

    /// The URID an atom:URID atom holds; 0 for any other atom.
    LV2_URID readUrid(const LV2_Atom* atom) const
    {
        // Type and size are checked before the body is read, since a short atom would end inside
        // it. 0 can stand for no URID because LV2 reserves it as invalid.
        return atom != nullptr && atom->type == atomUrid && atom->size >= sizeof(LV2_URID)
                   ? reinterpret_cast<const LV2_Atom_URID*>(atom)->body
                   : 0;
    }

    /// A number atom's value as a double (Float, Double, Int or Long); false for anything else.
    bool readNumber(const LV2_Atom* atom, double& number) const
    {
        if (atom == nullptr)
            return false;
        // On failure number keeps what the caller put in it. A Long beyond 2^53 may be rounded in
        // the conversion to double.
        if (atom->type == atomFloat && atom->size >= sizeof(float))
            number = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
        else if (atom->type == atomDouble && atom->size >= sizeof(double))
            number = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
        else if (atom->type == atomInt && atom->size >= sizeof(int32_t))
            number = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
        else if (atom->type == atomLong && atom->size >= sizeof(int64_t))
            number = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
        else
            return false;
        return true;
    }

    /// The 62 values of an atom:Vector of atom:Float, from its body of size bytes (the part after
    /// the atom's header, as a saved state or LV2_ATOM_BODY gives it); false for any other shape.
    bool readValues(const void* body, size_t size, float (&into)[kNumParameters]) const
    {
        if (body == nullptr || size != sizeof(LV2_Atom_Vector_Body) + sizeof into)
            return false;
        LV2_Atom_Vector_Body head;
        std::memcpy(&head, body, sizeof head);
        if (head.child_type != atomFloat || head.child_size != sizeof(float))
            return false;
        std::memcpy(into, static_cast<const uint8_t*>(body) + sizeof head, sizeof into);
        return true;
    }
};

/// The text of an atom:String body of size bytes, which need not end in a zero, cut to
/// capacity - 1 characters; text always ends in a zero.
inline void copyStringBody(const void* body, size_t size, char* text, size_t capacity)
{
    const size_t length = body != nullptr ? strnlen(static_cast<const char*>(body), size < capacity ? size : capacity - 1)
                                          : 0;
    if (length > 0)
        std::memcpy(text, body, length);
    text[length] = '\0';
}

/// The feature with this URI from a host's feature list, or null.
inline const void* findFeature(const LV2_Feature* const* features, const char* uri)
{
    // The list ends with a null pointer, and a null list counts as empty.
    for (const LV2_Feature* const* feature = features; feature != nullptr && *feature != nullptr; ++feature) {
        const char* a = (*feature)->URI;
        const char* b = uri;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        // Equal characters here mean that both strings ended together. A URI that is only a prefix
        // of the other stops at '\0' against a further character and does not match. A feature
        // present with null data looks the same to the caller as an absent one.
        if (*a == *b)
            return (*feature)->data;
    }
    return nullptr;
}

}  // namespace gorak::lv2
