/*
 * Converts a whole bank between memory and a fixed little-endian byte layout, and puts each
 * finding of a reading into words. Both directions compute the same offsets from the constants
 * below and go through the same pair of word helpers, so writer and reader must change together.
 * Reading has two phases: checks that can refuse the input, then a pass that fills the caller's
 * state and repairs as it goes. Nothing here keeps data between calls.
 */
#include "plugin/StateFormat.h"

#include <cmath>
#include <cstring>

namespace gorak {

namespace {

// Separate characters rather than a string literal, so sizeof gives 4 with no terminator.
constexpr uint8_t kMark[4] = {'G', 'R', 'K', 'S'};
constexpr size_t kProgramsOffset = 12;
constexpr size_t kRecordSize = sizeof(SynthProgram);
constexpr size_t kValuesOffset = kProgramNameFieldSize;  // within a record

// Shifts make the result independent of the machine's byte order: 1 is stored as 01 00 00 00.
void putWord(uint8_t* at, uint32_t word)
{
    for (size_t i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t getWord(const uint8_t* at)
{
    uint32_t word = 0;
    // Each byte is widened to unsigned first; shifted as a plain int, a top byte of 0x80 or more
    // would reach the sign bit.
    for (size_t i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(at[i]) << (8 * i);
    return word;
}

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// Parameter 3 of program 2 lands at 12 + 2 * 280 + 32 + 4 * 3 = 616. Values go out bit for bit.
void writeState(const BankState& state, StateBytes& bytes)
{
    std::memcpy(bytes.data(), kMark, sizeof kMark);
    putWord(bytes.data() + 4, kStateFormatVersion);
    putWord(bytes.data() + 8, static_cast<uint32_t>(state.currentProgram));
    for (size_t p = 0; p < state.programs.size(); ++p) {
        uint8_t* record = bytes.data() + kProgramsOffset + p * kRecordSize;
        const SynthProgram& program = state.programs[p];
        // The name up to its end and zeros after it, whatever the field held beyond the end.
        const size_t length = strnlen(program.name, kProgramNameFieldSize - 1);
        std::memset(record, 0, kProgramNameFieldSize);
        std::memcpy(record, program.name, length);
        for (size_t i = 0; i < static_cast<size_t>(kNumParameters); ++i)
            putWord(record + kValuesOffset + 4 * i, bitsOf(program.values[i]));
    }
}

StateReading readState(const uint8_t* bytes, size_t size, BankState& state)
{
    StateReading reading;
    if (bytes == nullptr || size < kStateHeaderSize) {
        reading.faults = kStateTruncated;
        return reading;
    }
    if (std::memcmp(bytes, kMark, sizeof kMark) != 0) {
        reading.faults = kStateNotGorak;
        return reading;
    }
    reading.version = getWord(bytes + 4);
    // Tested before the exact size, so a state of another version and length is reported as
    // unknown, not as truncated or oversized.
    if (reading.version != kStateFormatVersion) {
        reading.faults = kStateUnknownVersion;
        return reading;
    }
    // From here on every fixed offset below lies inside the input.
    if (size != kStateSize) {
        reading.faults = size < kStateSize ? kStateTruncated : kStateOversized;
        return reading;
    }

    reading.accepted = true;
    // The signed cast turns 0xFFFFFFFF into -1, which the range check then catches.
    const auto current = static_cast<int32_t>(getWord(bytes + 8));
    if (isProgramIndex(current)) {
        state.currentProgram = current;
    } else {
        state.currentProgram = 0;
        reading.faults |= kStateProgramOutOfRange;
    }
    for (size_t p = 0; p < state.programs.size(); ++p) {
        const uint8_t* record = bytes + kProgramsOffset + p * kRecordSize;
        SynthProgram& program = state.programs[p];
        const auto* name = reinterpret_cast<const char*>(record);
        const size_t length = strnlen(name, kProgramNameFieldSize);
        if (length == kProgramNameFieldSize) {
            reading.faults |= kStateNameUnterminated;
            ++reading.namesCut;
        }
        // A full field of 32 keeps 31 bytes, a length of 5 keeps 5; the cleared field supplies the
        // terminator.
        const size_t kept = length < kProgramNameFieldSize ? length : kProgramNameFieldSize - 1;
        std::memset(program.name, 0, sizeof program.name);
        std::memcpy(program.name, name, kept);
        for (size_t i = 0; i < static_cast<size_t>(kNumParameters); ++i) {
            const float value = floatOf(getWord(record + kValuesOffset + 4 * i));
            if (std::isfinite(value)) {
                program.values[i] = value;
            } else {
                program.values[i] = FactoryBank[p].values[i];
                // The bit is set once however many values fail; the counter tells how many.
                reading.faults |= kStateValueNotFinite;
                ++reading.valuesReplaced;
            }
        }
    }
    return reading;
}

// Expects a single bit: a combined mask such as 0x30 matches no case and gets the last sentence.
const char* stateFaultText(StateFault fault)
{
    switch (fault) {
    case kStateTruncated:
        return "the saved state is cut short; it is refused and nothing of it is taken";
    case kStateOversized:
        return "the saved state is longer than its format allows; it is refused and nothing of it is taken";
    case kStateNotGorak:
        return "the saved state is not Gorak's; it is refused and nothing of it is taken";
    case kStateUnknownVersion:
        return "the saved state has a format version this Gorak does not know (saved by a newer one?); it is "
               "refused and nothing of it is taken";
    case kStateProgramOutOfRange:
        return "the saved current program is not one of 0 to 63; program 0 is current instead";
    case kStateValueNotFinite:
        return "saved parameter values that are not numbers (NaN or infinite) are replaced by the factory "
               "program's values";
    case kStateNameUnterminated:
        return "saved program names that do not end within 32 bytes are cut to 31 characters";
    }
    return "the saved state has an unknown fault";
}

}  // namespace gorak
