#pragma once
// Atoms written from the fuzz input in LV2's layout (an 8-byte header of body size and type, then
// the body, padded to 8 bytes), as a hostile host sends them: numbers with NaN, zero, negative and
// huge values, booleans, URIDs, strings with and without their zero, vectors, tuples, nested
// objects, chunks, MIDI of any length, unknown types; and a size field that mostly tells the truth
// and otherwise claims fewer or more bytes than were written.

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/lv2/HostUrids.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace gorak::fuzz {

using Bytes = std::vector<uint8_t>;

class AtomWriter {
public:
    /// valueWritten hears of every float of every vector written: a plug-in may take any of
    /// them for a parameter value.
    AtomWriter(FuzzInput& in, HostUrids& urids, std::function<void(float)> valueWritten);

    /// Any atom at all; depth bounds the nesting of objects, tuples and vectors.
    void anyAtom(Bytes& out, int32_t depth = 0);
    /// A number atom (Int, Long, Float, Double, Bool, or a string holding one) with a value that
    /// hurts as often as an ordinary one.
    void number(Bytes& out);
    /// An object (or blank) of this type: properties with the keys given first, each most of the
    /// time, then any others; their values mostly numbers, else strings, URIDs or any atom.
    void object(Bytes& out, LV2_URID type, std::initializer_list<LV2_URID> keys, int32_t depth = 0);
    /// A patch:Set of this property: its value a number, a string or any atom, sometimes with
    /// other properties besides or without the property or the value.
    void patchSet(Bytes& out, LV2_URID property);
    /// A patch:Put whose body holds values and a name, as a UI sends a random patch: mostly a
    /// vector of 62 floats and a string, else of any shape, with properties left out or added.
    void patchPut(Bytes& out);
    /// A string atom of up to 47 bytes (now and then 300) of any bytes, mostly with a zero at
    /// its end.
    void string(Bytes& out);
    /// A URID atom holding this value.
    void urid(Bytes& out, LV2_URID value);
    /// A MIDI event's atom: channel messages, data bytes alone (running status), system
    /// exclusive of any length with or without its end, real-time and undefined bytes.
    void midi(Bytes& out);
    /// An event of a sequence: its time in frames (inside a block, past it, negative or huge),
    /// then the atom that writeAtom writes.
    template <typename WriteAtom>
    void event(Bytes& out, WriteAtom writeAtom)
    {
        appendInt64(out, eventFrames());
        writeAtom(out);
    }

    static void appendUint32(Bytes& out, uint32_t value);
    static void appendInt64(Bytes& out, int64_t value);
    static void pad(Bytes& out);

private:
    /// Starts an atom of this type; finish writes its size (the truth or a lie) and the padding.
    size_t begin(Bytes& out, LV2_URID type);
    void finish(Bytes& out, size_t header);
    void vector(Bytes& out);
    void propertyValue(Bytes& out, int32_t depth);
    void otherProperties(Bytes& out, uint8_t shape, int32_t depth);
    int64_t eventFrames();

    FuzzInput& in;
    HostUrids& urids;
    std::function<void(float)> valueWritten;
};

}  // namespace gorak::fuzz
