/*
 * Checks the table of 64 factory programs and how SynthCore loads, edits, names and switches
 * programs. Chosen rows are compared value by value, and later tests use the table as the
 * reference for what the core returns. The fixture gives each test a fresh core on program 0, so
 * edits do not carry over from one test to another. The last test stands outside the fixture
 * because its core must be constructed while the allocation of the program bank is refused.
 */
#include "plugin/FactoryBank.h"
#include "plugin/HostText.h"
#include "plugin/SynthCore.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace gorak {
namespace {

using Row = std::map<int32_t, float>;

// The row lists only the values that are not zero; an index missing from it must be exactly 0.
// "Init" lists no WAVE1, for example, so a stray value there fails. The name is checked to the end
// of its field, which for "Init" means zero bytes from index 4 on.
void expectRow(const SynthProgram& program, const char* name, const Row& nonZero)
{
    EXPECT_STREQ(program.name, name);
    for (size_t i = strlen(name); i < sizeof program.name; ++i)
        EXPECT_EQ(program.name[i], '\0') << name << ": bytes after the name are zero";
    for (int32_t i = 0; i < kNumParameters; ++i) {
        auto it = nonZero.find(i);
        EXPECT_EQ(program.values[i], it != nonZero.end() ? it->second : 0.0f)
            << name << ", parameter " << parameterName(i);
    }
}

TEST(FactoryBank, TellingRowsAreExact)
{
    expectRow(FactoryBank[0], "I need more [TY]",
              {{OSC1, 0.26f}, {OSC2, 0.285f}, {OSC3, 0.29f}, {OSC4, 0.285f}, {OCT1, 0.58f},
               {TUNE1, 0.375f}, {WAVE1, 0.48f}, {PWM1, 1}, {OCT2, 0.475f}, {TUNE2, 0.61f},
               {WAVE2, 0.535f}, {PWM2, 1}, {CUTOFF12, 1}, {RESONANCE12, 0.5f}, {ENVMOD12, 1},
               {DECAY12, 1}, {ACCENT12, 0.53f}, {DRIVE12, 0.05f}, {VOLUME12, 1}, {OCT3, 0.535f},
               {TUNE3, 0.45f}, {WAVE3, 0.52f}, {PWM3, 1}, {OCT4, 0.5f}, {TUNE4, 0.575f},
               {WAVE4, 0.51f}, {PWM4, 1}, {CUTOFF34, 1}, {RESONANCE34, 0.53f}, {ENVMOD34, 1},
               {DECAY34, 1}, {ACCENT34, 0.465f}, {VOLUME34, 1}, {PAN34, 1}, {FX1_LEV, 0.16f},
               {FX1_TIME, 0.25f}, {FX1_FBCK, 0.12f}, {FX2_LEV, 0.4f}, {FX2_SIZE, 0.28f},
               {FX2_DAMP, 0.37f}, {PORT_SPD, 1}, {MAIN_VOL, 1}});
    expectRow(FactoryBank[15], "303 [TY]",
              {{OSC1, 1}, {OCT1, 0.475f}, {TUNE1, 0.495f}, {WAVE1, 0.495f}, {WAVE2, 1},
               {CUTOFF12, 1}, {RESONANCE12, 0.905f}, {ENVMOD12, 0.54f}, {ACCENT12, 1},
               {DRIVE12, 0.17f}, {VOLUME12, 0.62f}, {PAN12, 0.47f}, {CUTOFF12_VEL, 1},
               {ACCENT12_VEL, 1}, {FX1_LEV, 0.215f}, {FX1_TIME, 0.34f}, {FX2_LEV, 0.355f},
               {PORT_SPD, 1}, {MAIN_VOL, 1}});
    expectRow(FactoryBank[63], "Init",
              {{OSC1, 1}, {OCT1, 0.5f}, {TUNE1, 0.5f}, {OCT2, 0.5f}, {CUTOFF12, 1},
               {VOLUME12, 1}, {PAN12, 0.5f}, {OCT3, 0.5f}, {TUNE3, 0.5f}, {OCT4, 0.5f},
               {TUNE4, 0.5f}, {PORT_SPD, 0.46f}, {MAIN_VOL, 1}});
}

TEST(FactoryBank, NamesFitHostBuffersAndAreUnique)
{
    std::map<std::string, int> seen;
    for (int32_t i = 0; i < kNumPrograms; ++i) {
        const std::string name = FactoryBank[i].name;
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), kProgramNameCapacity - 1) << name;
        // A name seen for the first time gets a count of 0, which the postfix increment returns
        // before raising it to 1. A second program of the same name therefore compares 1 with 0
        // and fails.
        EXPECT_EQ(seen[name]++, 0) << name;
    }
    // This name has 23 characters, exactly as many as getProgramName hands out, so it reaches the
    // host uncut.
    EXPECT_STREQ(FactoryBank[29].name, "Background 303s... [PO]");
    EXPECT_STREQ(FactoryBank[59].name, "darthCommeth [HN]");
}

class ProgramTest : public ::testing::Test {
protected:
    SynthCore core;

    std::string programName()
    {
        char text[64];
        // The filler makes a missing terminator visible: the text would run on into the x
        // characters instead of ending after the name.
        memset(text, 'x', sizeof text);
        core.getProgramName(text);
        return text;
    }
};

TEST_F(ProgramTest, ConstructionLoadsProgramZero)
{
    EXPECT_EQ(core.getProgram(), 0);
    EXPECT_EQ(programName(), "I need more [TY]");
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(core.getParameter(i), FactoryBank[0].values[i]) << i;
}

TEST_F(ProgramTest, EditsSurviveSwitchingAwayAndBack)
{
    // The edit belongs to program 0. Program 5 must show its own cutoff, and the return to program
    // 0 must bring back 0.3 rather than the factory value of 1.
    core.setParameter(CUTOFF12, 0.3f);
    core.setProgram(5);
    EXPECT_EQ(core.getParameter(CUTOFF12), FactoryBank[5].values[CUTOFF12]);
    core.setProgram(0);
    EXPECT_EQ(core.getParameter(CUTOFF12), 0.3f);
    EXPECT_EQ(FactoryBank[0].values[CUTOFF12], 1.0f) << "the factory table is never written";
}

TEST_F(ProgramTest, InitProgramSetsEveryIndexIncludingTheEmptyOnes)
{
    // The unused indexes are 0 in program 63, so they are first set to 0.7 here. A program change
    // that skipped them would leave the 0.7 behind.
    for (int32_t i : {UNUSED27, UNUSED51, UNUSED55, UNUSED59})
        core.setParameter(i, 0.7f);
    core.setProgram(63);
    EXPECT_EQ(core.getProgram(), 63);
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(core.getParameter(i), FactoryBank[63].values[i]) << i;
}

TEST_F(ProgramTest, OutOfRangeProgramsChangeNothing)
{
    // The edit comes first so that a reload of program 0 would be noticed: it would put OSC1 back
    // to 0.26. Of the numbers tried, -1 and 64 lie just outside the valid range of 0 to 63.
    core.setParameter(OSC1, 0.42f);
    for (int32_t program : {-1, 64, 1000})
        core.setProgram(program);
    EXPECT_EQ(core.getProgram(), 0);
    EXPECT_EQ(core.getParameter(OSC1), 0.42f);

    char text[32] = "untouched";
    // A refused index still writes to the buffer: the text becomes empty, so a caller that ignores
    // the result does not show an old name.
    EXPECT_FALSE(core.getProgramNameIndexed(0, 64, text));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(core.getProgramNameIndexed(0, -1, text));
}

TEST_F(ProgramTest, IndexedNamesIgnoreTheCategory)
{
    char text[64];
    EXPECT_TRUE(core.getProgramNameIndexed(7, 63, text));
    EXPECT_STREQ(text, "Init");
    EXPECT_TRUE(core.getProgramNameIndexed(-1, 15, text));
    EXPECT_STREQ(text, "303 [TY]");
}

TEST_F(ProgramTest, NamesAreKeptWholeButHandedOutAsAtMost23Characters)
{
    const char* longName = "Magnificent Representative";  // 26 characters
    core.setProgramName(longName);
    EXPECT_STREQ(core.currentProgramName().data(), longName);
    EXPECT_EQ(programName(), std::string(longName, 23));

    char indexed[64];
    memset(indexed, 'x', sizeof indexed);
    core.getProgramNameIndexed(0, 0, indexed);
    EXPECT_EQ(std::string(indexed), std::string(longName, 23));
    // The 23 characters take indexes 0 to 22 and the terminator index 23, so index 24 must still
    // hold the filler.
    EXPECT_EQ(indexed[24], 'x');

    // A name longer than the 32-byte field is cut to 31 characters and never overruns it.
    const std::string tooLong(100, 'A');
    // 31 characters and the terminator fill the 32 bytes. The name of program 1 is read afterwards
    // to show that the long name changed program 0 alone.
    core.setProgramName(tooLong.c_str());
    EXPECT_EQ(std::string(core.currentProgramName().data()), std::string(31, 'A'));
    EXPECT_STREQ(core.programName(1).data(), "Almost JunoX [TY]");
}

TEST(ProgramBankMissing, OperationsFallBackToTheFactoryPrograms)
{
    std::unique_ptr<SynthCore> core;
    {
        // The refusal lasts only for this block, while core is declared outside it and lives on.
        // Exactly one refusal is expected, which shows that the core asked for the bank once and
        // that construction went on without it.
        testing::AllocationFailure noBank(sizeof(ProgramBank));
        core = std::make_unique<SynthCore>();
        EXPECT_EQ(noBank.refused(), 1);
    }
    ASSERT_FALSE(core->hasProgramBank());
    EXPECT_EQ(core->getParameter(OSC1), FactoryBank[0].values[OSC1]);
    char text[64];
    core->getProgramName(text);
    EXPECT_STREQ(text, "I need more [TY]");

    // Without a bank, an edit still reaches the playing parameters, but a program change loads the
    // factory values over it: OSC1 goes from 0.1 to the 1.0 of "Init". A new name has no effect,
    // and the factory name is still returned.
    core->setParameter(OSC1, 0.1f);
    EXPECT_EQ(core->getParameter(OSC1), 0.1f);
    core->setProgram(63);
    EXPECT_EQ(core->getProgram(), 63);
    EXPECT_EQ(core->getParameter(OSC1), 1.0f);
    core->setProgramName("Renamed");
    core->getProgramName(text);
    EXPECT_STREQ(text, "Init");
    EXPECT_TRUE(core->getProgramNameIndexed(0, 15, text));
    EXPECT_STREQ(text, "303 [TY]");
}

}  // namespace
}  // namespace gorak
