/*
 * Turns bytes of the fuzz input into LV2 atoms, appended to a growing byte vector; shapes, values
 * and lengths all follow from the bytes read. An atom is built by begin, which leaves a header of
 * size 0, then its body, then finish, which goes back and fills in the size. Containers nest such
 * pairs, and an inner atom must be finished, padding and all, before the outer one measures
 * itself. The order of reads is part of the input's format: one read more or fewer shifts the
 * meaning of everything after it in a stored input.
 */
#include "tests/fuzz/lv2/AtomWriter.h"

#include "lv2/Lv2Names.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <cstring>
#include <limits>
#include <utility>

namespace gorak::fuzz {

namespace {

// The depth at which anyAtom stops opening containers: at 3 an object becomes a number and a tuple
// stays empty, so the recursion ends whatever the input says.
constexpr int32_t kDeepestNesting = 3;

template <typename T>
void appendValue(Bytes& out, T value)
{
    uint8_t bytes[sizeof value];
    // Copied as raw bytes, because out need not be aligned for T at this point, and in the
    // machine's own byte order, which LV2 atoms use.
    std::memcpy(bytes, &value, sizeof value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

}  // namespace

// The input and the URID table are held by reference, so both must outlive the writer.
AtomWriter::AtomWriter(FuzzInput& input, HostUrids& table, std::function<void(float)> written)
    : in(input), urids(table), valueWritten(std::move(written))
{
}

void AtomWriter::appendUint32(Bytes& out, uint32_t value)
{
    appendValue(out, value);
}

void AtomWriter::appendInt64(Bytes& out, int64_t value)
{
    appendValue(out, value);
}

void AtomWriter::pad(Bytes& out)
{
    // Alignment is counted from the start of out, which must therefore land on an 8-byte boundary
    // in the final buffer. 19 bytes grow to 24; 24 stay as they are.
    while (out.size() % 8 != 0)
        out.push_back(0);
}

size_t AtomWriter::begin(Bytes& out, LV2_URID type)
{
    // An offset and not a pointer, since the vector may move its storage while the body is
    // appended.
    const size_t header = out.size();
    appendUint32(out, 0);
    appendUint32(out, type);
    return header;
}

void AtomWriter::finish(Bytes& out, size_t header)
{
    // Measured before the padding, since an atom's size leaves out its own padding; that of atoms
    // inside the body does count. Three MIDI bytes give a size of 3, though the atom takes 16
    // bytes of out.
    const auto honest = static_cast<uint32_t>(out.size() - header - sizeof(LV2_Atom));
    const uint8_t b = in.byte();
    uint32_t size = honest;
    // The 24 highest bytes replace the size, chosen by b % 8: 232 claims 0, 233 one byte too few,
    // 238 claims 0xFFFFFFFF. With an empty body, honest - 1 wraps round to 0xFFFFFFFF as well.
    if (b >= 232) {
        const uint32_t kLies[] = {0, honest - 1, honest + 1, honest + 4, honest + 8, honest + 64, 0xFFFFFFFFu,
                                  honest / 2};
        size = kLies[b % 8];
    }
    std::memcpy(out.data() + header, &size, sizeof size);
    // Only 239, 247 and 255 leave the padding out, the same bytes that claim half the size.
    // Whatever is appended next may then start off an 8-byte boundary.
    if ((b & 7) != 7 || b < 232)
        pad(out);
}

void AtomWriter::number(Bytes& out)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    static constexpr double kValues[] = {120.0, 0.0,    -0.0,    -120.0, 1e-300,  1e300,  kNaN,
                                         kInfinity, -kInfinity, 4.9e-324, 1.7976931348623157e308, 60.0,
                                         5000.0, 0.5,    63.0,    64.0,   -1.0,    1e9,    2147483648.0,
                                         15.0,   1.0,    0.001,   999.0,  -1e-300};
    constexpr int32_t kValueCount = sizeof kValues / sizeof kValues[0];
    const uint8_t kind = in.byte();
    const uint8_t pick = in.byte();
    // Below 250 pick takes a table entry: 6 gives NaN, and 249 gives entry 9, 4.9e-324. From 250
    // on a numeric body takes its bits straight from the input, and a string becomes "nan".
    const bool raw = pick >= 250;
    const double value = kValues[pick % kValueCount];
    switch (kind % 7) {
    case 0: {
        const size_t header = begin(out, urids.id(LV2_ATOM__Int));
        // Casting a double that does not fit is undefined in C++, so the range is tested first.
        // NaN fails both comparisons and becomes the largest int32_t, as do 1e300, both infinities
        // and 2147483648.0, which is one past the end.
        appendValue(out, raw ? static_cast<int32_t>(in.bits32())
                             : (value >= -2147483648.0 && value < 2147483648.0 ? static_cast<int32_t>(value)
                                                                                : std::numeric_limits<int32_t>::max()));
        finish(out, header);
        break;
    }
    case 1: {
        const size_t header = begin(out, urids.id(LV2_ATOM__Long));
        // The bounds lie just inside those of int64_t (about 9.22e18), so the cast is defined for
        // whatever passes; NaN, the infinities and 1e300 become the smallest int64_t.
        appendValue(out, raw ? static_cast<int64_t>(in.bits64())
                             : (value >= -9.2e18 && value <= 9.2e18 ? static_cast<int64_t>(value)
                                                                      : std::numeric_limits<int64_t>::min()));
        finish(out, header);
        break;
    }
    case 2: {
        const size_t header = begin(out, urids.id(LV2_ATOM__Float));
        appendValue(out, raw ? in.floatBits() : static_cast<float>(value));
        finish(out, header);
        break;
    }
    case 3: {
        const size_t header = begin(out, urids.id(LV2_ATOM__Bool));
        // A raw Bool can hold any 32 bits, not just 0 and 1.
        appendValue(out, static_cast<int32_t>(raw ? in.bits32() : pick & 1));
        finish(out, header);
        break;
    }
    case 4: {
        const size_t header = begin(out, urids.id(LV2_ATOM__String));
        const char* text = raw ? "nan" : (pick & 1) != 0 ? "120" : "63";
        // The closing zero is copied too, so "120" has a body of 4 bytes.
        out.insert(out.end(), text, text + std::strlen(text) + 1);
        finish(out, header);
        break;
    }
    // Kinds 5 and 6 both land here, so Double comes up about twice as often as each other type.
    default: {
        const size_t header = begin(out, urids.id(LV2_ATOM__Double));
        appendValue(out, raw ? in.doubleBits() : value);
        finish(out, header);
        break;
    }
    }
}

void AtomWriter::string(Bytes& out)
{
    // One byte settles length, type and ending. 100 gives 4 bytes in a Path with a zero after
    // them, 200 gives 8 bytes in a Path without one, and 250 or more gives 300 bytes with one.
    const uint8_t b = in.byte();
    const size_t length = b >= 250 ? 300 : b % 48;
    const size_t header = begin(out, urids.id((b & 64) != 0 ? LV2_ATOM__Path : LV2_ATOM__String));
    for (size_t i = 0; i < length; ++i)
        out.push_back(in.byte());
    if ((b & 128) == 0 || b >= 250)
        out.push_back(0);
    finish(out, header);
}

void AtomWriter::urid(Bytes& out, LV2_URID value)
{
    const size_t header = begin(out, urids.id(LV2_ATOM__URID));
    appendUint32(out, value);
    finish(out, header);
}

void AtomWriter::vector(Bytes& out)
{
    const uint8_t shape = in.byte();
    // From 160 on the header may name any child type, while the body still holds floats.
    const LV2_URID childType = shape < 160 ? urids.id(LV2_ATOM__Float) : urids.pick(in);
    static constexpr uint32_t kChildSizes[] = {4, 4, 4, 8, 0, 3, 1, 0xFFFFFFFFu};
    // The claimed element size is independent of the 4 bytes each float really takes, so 8, 0, 3,
    // 1 and 0xFFFFFFFF contradict the body.
    const uint32_t childSize = kChildSizes[shape % 8];
    const uint8_t c = in.byte();
    // Half the bytes give 62 elements; the rest give 0 to 69, on either side of that number: 140
    // gives 0 and 203 gives 63.
    const uint32_t count = c < 128 ? 62 : c % 70;
    const size_t header = begin(out, urids.id(LV2_ATOM__Vector));
    appendUint32(out, childSize);
    appendUint32(out, childType);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t v = in.byte();
        // Values steps of 0..1 mostly, then the edges and the non-finite ones.
        static constexpr float kOdd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                         -1.0f, 2.0f, 1e30f, -0.0f, 1e-45f, 0.0f};
        // 0 maps to 0.0 and 239 to exactly 1.0. Above that v % 8 picks the odd value: 240 is NaN,
        // 243 is 2.0.
        const float value = v < 240 ? static_cast<float>(v) / 239.0f : kOdd[v % 8];
        // Reported whatever the header says about type and size, since the writer cannot know
        // which floats the reader will accept.
        valueWritten(value);
        appendValue(out, value);
    }
    finish(out, header);
}

void AtomWriter::midi(Bytes& out)
{
    static constexpr uint8_t kStatuses[] = {0x90, 0x80, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0, 0xF0};
    const size_t header = begin(out, urids.id(LV2_MIDI__MidiEvent));
    const uint8_t kind = in.byte();
    const uint8_t first = in.byte();
    // The low three bits of kind choose the shape, and the next bit varies two of them: 2 sends
    // one data byte and 10 sends two; 3 closes the exclusive and 11 leaves it open.
    switch (kind % 8) {
    case 0:  // a channel message: status, two data bytes
        // first supplies both message and channel: for 149 (0x95), 149 % 7 = 2 picks 0xB0 and the
        // high nibble adds 9, giving 0xB9. The 0x7F masks keep the data bytes from looking like a
        // status.
        out.push_back(static_cast<uint8_t>(kStatuses[first % 7] | (first >> 4)));
        out.push_back(in.byte() & 0x7F);
        out.push_back(in.byte() & 0x7F);
        break;
    case 1:  // a program change or channel pressure
        out.push_back(static_cast<uint8_t>(((first & 1) != 0 ? 0xC0 : 0xD0) | (first >> 4)));
        out.push_back(in.byte() & 0x7F);
        break;
    case 2:  // data bytes where the status would be: running status, which LV2 does not allow
        out.push_back(first & 0x7F);
        if ((kind & 8) != 0)
            out.push_back(in.byte() & 0x7F);
        break;
    case 3: {  // system exclusive, with or without its end
        out.push_back(0xF0);
        const size_t length = first >= 240 ? 300 : first % 24;
        for (size_t i = 0; i < length; ++i)
            out.push_back(in.byte() & 0x7F);
        if ((kind & 8) == 0)
            out.push_back(0xF7);
        break;
    }
    case 4:  // a single system byte: real-time, undefined, the end of an exclusive
        // Covers 0xF1 to 0xFF, so 0xF0, which would open an exclusive, cannot come up; first = 6
        // gives 0xF7.
        out.push_back(static_cast<uint8_t>(0xF1 + first % 15));
        break;
    case 5:  // nothing at all
        break;
    case 6: {  // any bytes, up to 64
        const size_t length = first % 65;
        for (size_t i = 0; i < length; ++i)
            out.push_back(in.byte());
        break;
    }
    default:  // three bytes of anything
        out.push_back(first);
        out.push_back(in.byte());
        out.push_back(in.byte());
        break;
    }
    finish(out, header);
}

void AtomWriter::propertyValue(Bytes& out, int32_t depth)
{
    // Of the 256 kinds, 128 give a number, 32 a string, 20 a URID and 76 any atom, one level
    // deeper.
    const uint8_t kind = in.byte();
    if (kind < 128)
        number(out);
    else if (kind < 160)
        string(out);
    else if (kind < 180)
        urid(out, urids.pick(in));
    else
        anyAtom(out, depth + 1);
}

void AtomWriter::otherProperties(Bytes& out, uint8_t shape, int32_t depth)
{
    // Bits 2 and 3 of shape give the count, 0 to 3, and bit 0x40 fills the context field. The
    // callers read their own flags from the same byte: in patchPut, 0x84 means one extra property
    // and also an arbitrary atom as the values.
    const uint32_t count = (shape >> 2) % 4;
    for (uint32_t i = 0; i < count; ++i) {
        appendUint32(out, urids.pick(in));
        appendUint32(out, (shape & 0x40) != 0 ? urids.pick(in) : 0);
        anyAtom(out, depth + 1);
    }
}

void AtomWriter::object(Bytes& out, LV2_URID type, std::initializer_list<LV2_URID> keys, int32_t depth)
{
    const uint8_t shape = in.byte();
    const size_t header = begin(out, urids.id((shape & 1) != 0 ? LV2_ATOM__Blank : LV2_ATOM__Object));
    // An object's body opens with its id and its type; after that each property is a key, a
    // context and a value atom.
    appendUint32(out, (shape & 2) != 0 ? urids.pick(in) : 0);
    appendUint32(out, type);
    for (const LV2_URID key : keys) {
        // 32 of the 256 bytes leave the key out, one in eight.
        if (in.byte() >= 224)
            continue;
        appendUint32(out, key);
        appendUint32(out, 0);
        propertyValue(out, depth);
    }
    otherProperties(out, shape, depth);
    finish(out, header);
}

void AtomWriter::patchSet(Bytes& out, LV2_URID property)
{
    const uint8_t shape = in.byte();
    const size_t header = begin(out, urids.id((shape & 1) != 0 ? LV2_ATOM__Blank : LV2_ATOM__Object));
    appendUint32(out, 0);
    appendUint32(out, urids.id(LV2_PATCH__Set));
    // Extra properties go in front, so a reader has to step over them to find the property and the
    // value.
    if ((shape & 0x80) != 0)
        otherProperties(out, shape, 0);
    // Bits 0x30 leave one part out: 0x30 drops the property and 0x20 the value, while 0x00 and
    // 0x10 keep both. At least one is therefore present.
    if ((shape & 0x30) != 0x30) {
        appendUint32(out, urids.id(LV2_PATCH__property));
        appendUint32(out, 0);
        if ((shape & 2) == 0)
            urid(out, property);
        else
            anyAtom(out, 1);
    }
    if ((shape & 0x30) != 0x20) {
        appendUint32(out, urids.id(LV2_PATCH__value));
        appendUint32(out, 0);
        const uint8_t kind = in.byte();
        if (kind < 110)
            number(out);
        else if (kind < 200)
            string(out);
        else
            anyAtom(out, 1);
    }
    finish(out, header);
}

void AtomWriter::patchPut(Bytes& out)
{
    const uint8_t shape = in.byte();
    const size_t header = begin(out, urids.id((shape & 1) != 0 ? LV2_ATOM__Blank : LV2_ATOM__Object));
    appendUint32(out, 0);
    appendUint32(out, urids.id(LV2_PATCH__Put));
    if ((shape & 0x80) != 0)
        otherProperties(out, shape, 0);
    appendUint32(out, urids.id(LV2_PATCH__body));
    appendUint32(out, 0);
    if ((shape & 2) != 0) {
        // Depth 1, because the Put's own object already surrounds this atom; inside the body
        // object below it is 2.
        anyAtom(out, 1);
    } else {
        const size_t body = begin(out, urids.id(LV2_ATOM__Object));
        appendUint32(out, 0);
        appendUint32(out, 0);
        // The same two bits as in patchSet: 0x30 drops the values, 0x20 the name.
        if ((shape & 0x30) != 0x30) {
            appendUint32(out, urids.id(lv2::kValuesUri));
            appendUint32(out, 0);
            if ((shape & 4) == 0)
                vector(out);
            else
                anyAtom(out, 2);
        }
        if ((shape & 0x30) != 0x20) {
            appendUint32(out, urids.id(lv2::kProgramNameUri));
            appendUint32(out, 0);
            if ((shape & 8) == 0)
                string(out);
            else
                anyAtom(out, 2);
        }
        finish(out, body);
    }
    finish(out, header);
}

void AtomWriter::anyAtom(Bytes& out, int32_t depth)
{
    const uint8_t kind = in.byte();
    switch (kind % 12) {
    case 0:
    case 1:
    case 2:
        number(out);
        break;
    case 3:
        string(out);
        break;
    case 4:
        urid(out, urids.pick(in));
        break;
    case 5:
        vector(out);
        break;
    case 6:
        if (depth < kDeepestNesting) {
            // depth is passed on unchanged, because object adds the one level itself for its
            // values.
            object(out, urids.pick(in), {}, depth);
        } else {
            number(out);
        }
        break;
    case 7: {
        const size_t header = begin(out, urids.id(LV2_ATOM__Tuple));
        // At the limit the count is 0 and the input is not asked for one.
        const uint32_t count = depth < kDeepestNesting ? in.below(4) : 0;
        for (uint32_t i = 0; i < count; ++i)
            anyAtom(out, depth + 1);
        finish(out, header);
        break;
    }
    case 8: {
        const size_t header = begin(out, urids.id(LV2_ATOM__Chunk));
        const uint32_t length = in.below(65);
        for (uint32_t i = 0; i < length; ++i)
            out.push_back(in.byte());
        finish(out, header);
        break;
    }
    case 9:
        midi(out);
        break;
    case 10: {  // an atom of any type with any body
        const size_t header = begin(out, urids.pick(in));
        const uint32_t length = in.below(17);
        for (uint32_t i = 0; i < length; ++i)
            out.push_back(in.byte());
        finish(out, header);
        break;
    }
    default:  // the header alone, of any size
        // Without begin and finish the size comes straight from the input and no body follows it.
        // The 8 bytes written leave the alignment as it was.
        appendUint32(out, in.bits32());
        appendUint32(out, urids.pick(in));
        break;
    }
}

int64_t AtomWriter::eventFrames()
{
    // 0 to 159 give frames 0 to 636 in steps of 4, and 160 to 199 give 0 to 7800 in steps of 200.
    // Then come the edges, where 8191 is the last frame of a block of 8192 and 8192 the first past
    // it, and from 248 on 64 raw bits.
    const uint8_t b = in.byte();
    if (b < 160)
        return b * 4;
    if (b < 200)
        return (b - 160) * 200;
    static constexpr int64_t kOdd[] = {-1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                       int64_t{1} << 31, -(int64_t{1} << 31), 8191, 8192, 0};
    if (b < 248)
        return kOdd[b % 8];
    return static_cast<int64_t>(in.bits64());
}

}  // namespace gorak::fuzz
