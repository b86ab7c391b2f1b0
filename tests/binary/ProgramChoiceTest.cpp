/*
 * Checks how text typed by a user is turned into a program index, and what is suggested when
 * nothing fits. chooseProgram either returns true with an index or returns false with an error
 * text, and nearestName returns the closest option or an empty string. The cases run against fixed
 * name lists, with no plug-in loaded.
 */
#include "tools/host/NearestName.h"
#include "tools/host/ProgramChoice.h"

#include <gtest/gtest.h>

namespace gorak::host {
namespace {

// Position is the program number, 0 to 6, and the cases and messages below spell those numbers
// out, so reordering or adding names breaks them.
const std::vector<std::string> kNames = {"I need more [TY]", "Cat Bass [TY]", "303 [TY]", "Resowave [TY]",
                                         "Resowave 2 [TY]", "Init", "init 2"};

TEST(ProgramChoiceTest, NumbersThenNamesThenTheOneNameThatBeginsSo)
{
    const struct {
        const char* text;
        int32_t index;
    } cases[] = {
        {"1", 1},                // a number within the programs
        {"6", 6},
        {"Cat Bass [TY]", 1},    // the whole name
        {"cat bass [ty]", 1},    // in any case
        {"cat", 1},              // the beginning of one name
        {"303", 2},              // past the programs, so a name
        {"Resowave 2", 4},       // only one name begins so
        {"Init", 5},             // the name as it stands, before "init 2" that it begins
        {"INIT", 5},             // the same name in another case, before the names it begins
    };
    // The index starts at -1, which no program has, so a success that leaves it unset fails.
    for (const auto& c : cases) {
        int32_t index = -1;
        std::string error;
        EXPECT_TRUE(chooseProgram(c.text, kNames, index, error)) << c.text << ": " << error;
        EXPECT_EQ(index, c.index) << c.text;
    }
}

TEST(ProgramChoiceTest, RefusalsSayWhatMatchesOrWhatIsNear)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"Reso", "--program Reso: 2 programs begin so: 3 \"Resowave [TY]\", 4 \"Resowave 2 [TY]\"; give more"},
        {"Cat Base", "--program \"Cat Base\": no program of that name; did you mean 1 \"Cat Bass [TY]\"?"},
        {"Organ", "--program Organ: no program of that name (gorak-host render PLUGIN --list-programs"},
        {"7", "--program 7: the plug-in has programs 0 to 6 (or give a program's name"},
        {"-1", "--program -1: the plug-in has programs 0 to 6"},
    };
    // Only the beginning of the error is compared, so entries may stop before the message ends.
    for (const auto& c : cases) {
        int32_t index = -1;
        std::string error;
        EXPECT_FALSE(chooseProgram(c.text, kNames, index, error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // With no programs there is no range to quote, so even 0 gets its own message.
    int32_t index = -1;
    std::string error;
    EXPECT_FALSE(chooseProgram("0", {}, index, error));
    EXPECT_EQ(error, "--program 0: the plug-in has no programs");
}

TEST(NearestNameTest, OneOrTwoEditsOrTheOneNameBegun)
{
    // "t" begins three of these and is two insertions from "out", yet gets no suggestion.
    const std::vector<std::string> options = {"out", "midi", "notes", "program", "track", "transpose", "tempo"};
    const struct {
        const char* typed;
        const char* nearest;
    } cases[] = {
        {"trak", "track"},      {"progam", "program"}, {"porgram", "program"}, {"OUT", "out"},
        {"transp", "transpose"}, {"note", "notes"},     {"t", ""},              {"colour", ""},
        {"tr", ""},  // begins two names
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestName(c.typed, options), c.nearest) << c.typed;
    // The last argument lets the name's untyped ending go uncounted: "Cat Base" is one edit from
    // "Cat Bass" but six from the whole name.
    EXPECT_EQ(nearestName("Cat Base", {"Cat Bass [TY]", "Init"}, true), "Cat Bass [TY]");
    EXPECT_EQ(nearestName("Cat Base", {"Cat Bass [TY]", "Init"}), "");
}

}  // namespace
}  // namespace gorak::host
