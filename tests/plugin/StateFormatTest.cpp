// The saved state: its documented layout byte by byte, the reader's rule for each broken state,
// and the core taking and giving every program.

#include "plugin/StateFormat.h"
#include "plugin/SynthCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace gorak {
namespace {

// The header is three 4-byte fields: the mark at 0, the version at 4 and the current program at 8,
// so the first program record starts at byte 12.
constexpr size_t kProgramsAt = 12;
// A 32-byte name followed by 62 values of 4 bytes: 32 + 248 = 280. With 64 records after the
// header the whole state is 12 + 64 x 280 = 17932 bytes.
constexpr size_t kRecordSize = 280;

// Byte offset of one value, past the header, the earlier records and the program's own name:
// program 5, index 12 gives 12 + 1400 + 32 + 48 = 1492.
size_t valueAt(size_t program, size_t index)
{
    return kProgramsAt + kRecordSize * program + 32 + 4 * index;
}

// Stores the low byte first by shifting, so the result is the same on a machine of either byte
// order. The four bytes must already exist; the vector is not grown.
void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return word;
}

void putFloat(std::vector<uint8_t>& bytes, size_t at, float value)
{
    uint32_t bits = 0;
    // Copying the bits carries NaN, the infinities and negative zero through exactly.
    std::memcpy(&bits, &value, sizeof bits);
    putWord(bytes, at, bits);
}

/// The factory bank with three programs edited and renamed, program 9 current.
BankState editedState()
{
    BankState state;
    state.programs = FactoryBank;
    state.currentProgram = 9;
    for (size_t p : {3u, 5u, 9u}) {
        state.programs[p].values[CUTOFF12] = 0.1f * static_cast<float>(p);
        state.programs[p].values[UNUSED27] = 1.5f;  // outside 0..1, as hosts may set
        // Clears what a longer factory name leaves behind. The writer zeroes the bytes after a
        // name, so leftovers here would make the whole-bank comparison fail after a round trip.
        std::memset(state.programs[p].name, 0, sizeof state.programs[p].name);
        std::snprintf(state.programs[p].name, sizeof state.programs[p].name, "Edited %zu", p);
    }
    return state;
}

std::vector<uint8_t> written(const BankState& state)
{
    StateBytes bytes;
    writeState(state, bytes);
    return {bytes.begin(), bytes.end()};
}

// Compares the programs bit for bit, which is stricter than comparing values: 0.0 and -0.0 differ,
// a NaN equals the same NaN, and bytes after a name's terminator count too.
bool sameBank(const BankState& a, const BankState& b)
{
    return a.currentProgram == b.currentProgram && std::memcmp(&a.programs, &b.programs, sizeof a.programs) == 0;
}

TEST(StateFormat, TheLayoutIsTheDocumentedOne)
{
    const BankState state = editedState();
    const std::vector<uint8_t> bytes = written(state);
    ASSERT_EQ(bytes.size(), 17932u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GRKS");
    EXPECT_EQ(wordAt(bytes, 4), 1u);
    EXPECT_EQ(wordAt(bytes, 8), 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[kProgramsAt + kRecordSize * 5])), "Edited 5");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[kProgramsAt + kRecordSize * 63])), "Init");
    // 0.5 is 0x3F000000: PAN12 of "Init", little-endian.
    EXPECT_EQ(wordAt(bytes, valueAt(63, PAN12)), 0x3F000000u);
    EXPECT_EQ(bytes[valueAt(63, PAN12) + 3], 0x3F);
    float cutoff = 0.0f;
    const uint32_t bits = wordAt(bytes, valueAt(5, CUTOFF12));
    std::memcpy(&cutoff, &bits, sizeof cutoff);
    EXPECT_EQ(cutoff, 0.5f);
    // The bytes after a name's end are zero, whatever the field held there.
    BankState untidy = state;
    // Seven bytes put a terminator at index 2 and leave "junk" at 3 to 6; the loop then expects
    // zeros from the terminator to the end of the field.
    std::memcpy(untidy.programs[0].name, "Ab\0junk", 7);
    const std::vector<uint8_t> tidy = written(untidy);
    for (size_t i = 2; i < 32; ++i)
        EXPECT_EQ(tidy[kProgramsAt + i], 0) << i;
}

TEST(StateFormat, AWrittenStateReadsBackWhole)
{
    const BankState state = editedState();
    const std::vector<uint8_t> bytes = written(state);
    BankState read;
    const StateReading reading = readState(bytes.data(), bytes.size(), read);
    EXPECT_TRUE(reading.accepted);
    // The edited programs hold 1.5 at UNUSED27, so a reading without faults also shows that a
    // finite value outside 0..1 is not one.
    EXPECT_EQ(reading.faults, 0u);
    EXPECT_EQ(reading.version, 1u);
    EXPECT_TRUE(sameBank(read, state));
}

// Every broken state, with the rule the reader applies to it. A refused one leaves the caller's
// state exactly as it was.
TEST(StateFormat, EachBrokenStateIsRefusedOrRepairedByItsRule)
{
    const std::vector<uint8_t> good = written(editedState());
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // One broken state: damage alters a copy of a good one, accepted and faults are what the
    // reader must answer, and check looks at the repaired bank, running only when the state is
    // accepted.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool accepted;
        uint32_t faults;
        std::function<void(const BankState&)> check;
    };
    const auto noCheck = [](const BankState&) {};
    // Damage to the size, mark or version refuses the state; a bad program number, value or name
    // is repaired and reported. Faults are compared as a whole, so each refused case reports a
    // single reason: 100 bytes marked version 2 give the unknown version and not a truncation as
    // well. Program numbers 64, -1 and 0x7FFFFFFF all fall back to 0.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, false, kStateTruncated, noCheck},
        {"cut inside the mark", [](auto& b) { b.resize(3); }, false, kStateTruncated, noCheck},
        {"the header alone", [](auto& b) { b.resize(8); }, false, kStateTruncated, noCheck},
        {"one byte short", [](auto& b) { b.pop_back(); }, false, kStateTruncated, noCheck},
        {"the last program cut", [](auto& b) { b.resize(b.size() - 280); }, false, kStateTruncated, noCheck},
        {"one byte too many", [](auto& b) { b.push_back(0); }, false, kStateOversized, noCheck},
        {"a megabyte", [](auto& b) { b.resize(1 << 20, 0xEE); }, false, kStateOversized, noCheck},
        {"another mark", [](auto& b) { b[3] = 'X'; }, false, kStateNotGorak, noCheck},
        {"another plug-in's bytes", [](auto& b) { std::memcpy(b.data(), "<?xml", 5); }, false, kStateNotGorak, noCheck},
        {"version 0", [](auto& b) { putWord(b, 4, 0); }, false, kStateUnknownVersion, noCheck},
        {"version 2, a newer Gorak's", [](auto& b) { putWord(b, 4, 2); }, false, kStateUnknownVersion, noCheck},
        {"version 2 of another size", [](auto& b) { putWord(b, 4, 2); b.resize(100); }, false,
         kStateUnknownVersion, noCheck},
        {"version 0xFFFFFFFF", [](auto& b) { putWord(b, 4, 0xFFFFFFFFu); }, false, kStateUnknownVersion, noCheck},
        {"program 64", [](auto& b) { putWord(b, 8, 64); }, true, kStateProgramOutOfRange,
         [](const BankState& s) { EXPECT_EQ(s.currentProgram, 0); }},
        {"program -1", [](auto& b) { putWord(b, 8, 0xFFFFFFFFu); }, true, kStateProgramOutOfRange,
         [](const BankState& s) { EXPECT_EQ(s.currentProgram, 0); }},
        {"program 0x7FFFFFFF", [](auto& b) { putWord(b, 8, 0x7FFFFFFFu); }, true, kStateProgramOutOfRange,
         [](const BankState& s) { EXPECT_EQ(s.currentProgram, 0); }},
        {"NaN and both infinities",
         [&](auto& b) {
             putFloat(b, valueAt(5, CUTOFF12), kNaN);
             putFloat(b, valueAt(5, RESONANCE12), kInfinity);
             putFloat(b, valueAt(63, MAIN_VOL), -kInfinity);
         },
         true, kStateValueNotFinite,
         [](const BankState& s) {
             // A non-finite value gives way to the factory value of the same program and index,
             // not to a common default.
             EXPECT_EQ(s.programs[5].values[CUTOFF12], FactoryBank[5].values[CUTOFF12]);
             EXPECT_EQ(s.programs[5].values[RESONANCE12], FactoryBank[5].values[RESONANCE12]);
             EXPECT_EQ(s.programs[63].values[MAIN_VOL], 1.0f);
             // Program 3 was edited to 0.1 x 3, so this shows that repair goes value by value and
             // spares the other edits.
             EXPECT_EQ(s.programs[3].values[CUTOFF12], 0.3f) << "the rest as saved";
             EXPECT_EQ(s.currentProgram, 9);
         }},
        {"a NaN's other bit patterns", [](auto& b) { putWord(b, valueAt(0, OSC1), 0xFFC00001u); }, true,
         kStateValueNotFinite, [](const BankState& s) { EXPECT_EQ(s.programs[0].values[OSC1], FactoryBank[0].values[OSC1]); }},
        {"values outside 0..1 and negative zero",
         [](auto& b) {
             putFloat(b, valueAt(1, OSC1), -0.5f);
             putFloat(b, valueAt(1, OSC2), 7.0f);
             putFloat(b, valueAt(1, OSC3), -0.0f);
         },
         true, 0,
         [](const BankState& s) {
             EXPECT_EQ(s.programs[1].values[OSC1], -0.5f);
             EXPECT_EQ(s.programs[1].values[OSC2], 7.0f);
             // -0.0f == 0.0f is true, so only the sign bit tells whether the negative zero
             // survived.
             EXPECT_TRUE(std::signbit(s.programs[1].values[OSC3]));
         }},
        {"a name with no end in its field",
         [](auto& b) {
             // All 32 bytes are filled, so no terminator stands before the values that follow. The
             // reader keeps 31 characters and turns the last byte into the terminator.
             std::memset(&b[kProgramsAt + kRecordSize * 7], 'N', 32);
             std::memset(&b[kProgramsAt + kRecordSize * 8], 'M', 32);
         },
         true, kStateNameUnterminated,
         [](const BankState& s) {
             EXPECT_EQ(std::string(s.programs[7].name), std::string(31, 'N'));
             EXPECT_EQ(s.programs[7].name[31], '\0');
             EXPECT_EQ(std::string(s.programs[8].name), std::string(31, 'M'));
         }},
        {"a name of 31 characters", [](auto& b) { std::memset(&b[kProgramsAt + kRecordSize * 7], 'N', 31); },
         true, 0, [](const BankState& s) { EXPECT_EQ(std::string(s.programs[7].name), std::string(31, 'N')); }},
        {"bytes after a name's end",
         [](auto& b) { std::memcpy(&b[kProgramsAt + kRecordSize * 2], "Fat\0leftover", 12); }, true, 0,
         [](const BankState& s) {
             EXPECT_STREQ(s.programs[2].name, "Fat");
             for (size_t i = 3; i < 32; ++i)
                 EXPECT_EQ(s.programs[2].name[i], '\0') << i;
         }},
        {"an empty name", [](auto& b) { b[kProgramsAt + kRecordSize * 4] = 0; }, true, 0,
         [](const BankState& s) { EXPECT_STREQ(s.programs[4].name, ""); }},
        {"every repair at once",
         [&](auto& b) {
             putWord(b, 8, 100);
             putFloat(b, valueAt(9, DRIVE12), kNaN);
             std::memset(&b[kProgramsAt + kRecordSize * 9], 'Z', 32);
         },
         true, kStateProgramOutOfRange | kStateValueNotFinite | kStateNameUnterminated, noCheck},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        BankState read;
        // 42 is neither the fallback program 0 nor the saved 9, so a refused reading that wrote to
        // the caller's bank would be seen.
        read.currentProgram = 42;
        read.programs[0].values[0] = 0.123f;
        const BankState before = read;
        const StateReading reading = readState(bytes.data(), bytes.size(), read);
        EXPECT_EQ(reading.accepted, c.accepted) << c.name;
        EXPECT_EQ(reading.faults, c.faults) << c.name;
        // Ties the mask to the outcome in both directions: a refusing bit is set exactly when the
        // state is not accepted, so the repair bits must stay out of the mask.
        EXPECT_EQ((reading.faults & kStateRefusingFaults) != 0, !c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(sameBank(read, before)) << c.name << ": a refused state wrote into the caller's";
        } else {
            c.check(read);
        }
        for (uint32_t bit = 1; bit <= kStateNameUnterminated; bit <<= 1) {
            if ((reading.faults & bit) != 0) {
                EXPECT_GT(std::strlen(stateFaultText(static_cast<StateFault>(bit))), 20u) << c.name;
            }
        }
    }
    BankState untouched;
    // A null pointer counts as truncated even though the size given is the right one.
    EXPECT_EQ(readState(nullptr, 17932, untouched).faults, kStateTruncated);
}

TEST(StateFormat, RepairsAreCounted)
{
    std::vector<uint8_t> bytes = written(editedState());
    // One infinity in each of three programs makes three replaced values, and the overwritten name
    // of program 0 makes one cut name. The counts tell how many repairs were made, the fault bits
    // only which kinds.
    for (size_t p = 0; p < 3; ++p)
        putWord(bytes, valueAt(p, OSC1), 0x7F800000u);  // +infinity
    std::memset(&bytes[kProgramsAt], 'Q', 32);
    BankState read;
    const StateReading reading = readState(bytes.data(), bytes.size(), read);
    EXPECT_EQ(reading.valuesReplaced, 3);
    EXPECT_EQ(reading.namesCut, 1);
}

TEST(SynthCoreState, EveryEditedProgramComesBack)
{
    SynthCore edited;
    // Edits go to the current program, so each must survive the switch to the next one.
    for (int32_t program : {3, 5, 9}) {
        edited.setProgram(program);
        edited.setParameter(CUTOFF12, 0.01f * static_cast<float>(program));
        edited.setProgramName(("Mine " + std::to_string(program)).c_str());
    }
    // Goes back to 5 because the last program edited was 9; the saved number must be the one
    // selected at saving.
    edited.setProgram(5);
    BankState saved;
    edited.saveState(saved);
    EXPECT_EQ(saved.currentProgram, 5);

    const std::vector<uint8_t> bytes = written(saved);
    BankState read;
    ASSERT_TRUE(readState(bytes.data(), bytes.size(), read).accepted);
    SynthCore restored;
    restored.loadState(read);
    EXPECT_EQ(restored.getProgram(), 5);
    EXPECT_EQ(restored.getParameter(CUTOFF12), 0.01f * 5.0f);
    EXPECT_STREQ(restored.currentProgramName().data(), "Mine 5");
    for (int32_t program : {3, 9}) {
        restored.setProgram(program);
        EXPECT_EQ(restored.getParameter(CUTOFF12), 0.01f * static_cast<float>(program)) << program;
        EXPECT_EQ(std::string(restored.programName(program).data()), "Mine " + std::to_string(program));
    }
    // Program 4 lies between edited ones, so a record restored to the wrong place could show here.
    restored.setProgram(4);
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(restored.getParameter(i), FactoryBank[4].values[i]) << "an unedited program stays the factory's";
    EXPECT_STREQ(restored.currentProgramName().data(), FactoryBank[4].name);
}

/// Counts the program loads, which move an editor's controls.
class LoadCountingCore : public SynthCore {
public:
    // Counts, then forwards, so the core behaves as usual. Loads made inside loadState are seen
    // because setProgram is virtual.
    void setProgram(int32_t program) override
    {
        ++loads;
        SynthCore::setProgram(program);
    }
    int32_t loads = 0;
};

TEST(SynthCoreState, LoadingAStateLoadsItsCurrentProgramOnce)
{
    BankState state = editedState();
    state.currentProgram = 3;
    LoadCountingCore core;
    core.loadState(state);
    EXPECT_EQ(core.loads, 1);
    EXPECT_EQ(core.getProgram(), 3);
    EXPECT_EQ(core.getParameter(CUTOFF12), state.programs[3].values[CUTOFF12]);
    // The value outside 0..1 reaches the live parameter unclamped.
    EXPECT_EQ(core.getParameter(UNUSED27), 1.5f);
}

}  // namespace
}  // namespace gorak
