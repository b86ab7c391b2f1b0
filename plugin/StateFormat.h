#pragma once
// Gorak's saved state, for every format that saves a plug-in's state as bytes: the current
// program number and all 64 programs, names and values, so that every edited program comes back.
//
// Version 1, 17932 bytes, little-endian throughout:
//
//     offset  size          field
//     0       4             "GRKS", the bytes 0x47 0x52 0x4B 0x53
//     4       4             format version, unsigned: 1
//     8       4             current program, signed: 0..63
//     12      64 x 280      programs 0 to 63, each a SynthProgram record: a 32-byte name,
//                           zero-terminated (at most 31 characters, zeros after the end), then
//                           the 62 parameter values as IEEE-754 single-precision floats
//
// Reading is strict. A state is refused whole, and nothing of it is taken, when it is shorter than
// its header or than the 17932 bytes of version 1 (truncated), longer than that (oversized), does
// not begin with "GRKS", or carries another version (a newer Gorak's, say). A state that passes is
// repaired where a part is broken, each by one rule:
// - a current program outside 0..63: program 0 becomes current;
// - a value that is NaN or infinite: the factory program's value at that place stands in (a value
//   outside 0..1 is kept: hosts set such values, and the engine reads them as they stand);
// - a name with no zero in its 32 bytes: cut to its first 31 bytes; the bytes after a name's end
//   are cleared.
// The reader reports what it refused or repaired, for the host's log where the format has one.

#include "plugin/FactoryBank.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace gorak {

/// The whole state as the plug-in keeps it.
struct BankState {
    int32_t currentProgram = 0;
    ProgramBank programs{};
};

constexpr uint32_t kStateFormatVersion = 1;
constexpr size_t kStateHeaderSize = 8;  // the mark and the version
constexpr size_t kStateSize = 12 + sizeof(ProgramBank);
// Version 1 holds 62 values a program: a new parameter makes a new version, whose reader keeps
// reading version 1 (the new values from the factory programs).
static_assert(kNumParameters == 62 && kStateSize == 17932, "the state's layout changed: give it a new version");

using StateBytes = std::array<uint8_t, kStateSize>;

/// What a reading found, one bit each.
enum StateFault : uint32_t {
    kStateTruncated = 1u << 0,          // refused
    kStateOversized = 1u << 1,          // refused
    kStateNotGorak = 1u << 2,           // refused
    kStateUnknownVersion = 1u << 3,     // refused
    kStateProgramOutOfRange = 1u << 4,  // repaired: program 0
    kStateValueNotFinite = 1u << 5,     // repaired: the factory value
    kStateNameUnterminated = 1u << 6,   // repaired: cut to 31 characters
};
constexpr uint32_t kStateRefusingFaults = kStateTruncated | kStateOversized | kStateNotGorak | kStateUnknownVersion;

struct StateReading {
    bool accepted = false;     // false: the state was refused and nothing is to be taken from it
    uint32_t faults = 0;       // StateFault bits
    uint32_t version = 0;      // the version the state carries, when it has a header
    int32_t valuesReplaced = 0;
    int32_t namesCut = 0;
};

/// Writes state in version 1.
void writeState(const BankState& state, StateBytes& bytes);

/// Reads size bytes into state, by the rules above. state is written only when the reading is
/// accepted.
StateReading readState(const uint8_t* bytes, size_t size, BankState& state);

/// One sentence for the host's log about a fault: what was wrong and what was done about it.
const char* stateFaultText(StateFault fault);

}  // namespace gorak
