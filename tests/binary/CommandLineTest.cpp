/*
 * Checks how a plug-in host's command line is split into options and plain words, and how mistakes
 * are answered. Two tests run word lists through parseCommandLine and look at the filled
 * CommandLine or the error text; the third hands single words to strayWordMessage, with no parsing
 * before it. All of them share one option table, so a changed entry there can alter the expected
 * messages.
 */
#include "tools/host/CommandLine.h"

#include <gtest/gtest.h>

namespace gorak::host {
namespace {

// The flag says whether the option takes a value, the letter is its short form; entries without a
// letter have only the long form.
const std::vector<OptionSpec> kOptions = {{"out", true, 'o'},    {"program", true, 'p'}, {"quiet", false, 'q'},
                                          {"transpose", true},   {"midi", true},         {"notes", true},
                                          {"param", true}};

TEST(CommandLineTest, LongShortAndInlineOptionsAndTheEndOfOptions)
{
    CommandLine commandLine;
    std::string error;
    // The word after --transpose is its value even though -12 starts with a dash. After the bare
    // -- nothing is read as an option, so -odd ends up among the positional words.
    ASSERT_TRUE(parseCommandLine({"Gorak.so", "-o", "x.wav", "-p", "Cat", "-q", "--transpose", "-12", "--midi=a.mid",
                                  "--", "-odd"},
                                 kOptions, commandLine, error))
        << error;
    EXPECT_EQ(commandLine.positional, (std::vector<std::string>{"Gorak.so", "-odd"}));
    EXPECT_EQ(commandLine.value("out"), "x.wav");
    EXPECT_EQ(commandLine.value("program"), "Cat");
    EXPECT_TRUE(commandLine.has("quiet"));
    EXPECT_EQ(commandLine.value("transpose"), "-12");
    EXPECT_EQ(commandLine.value("midi"), "a.mid");
}

TEST(CommandLineTest, MistakesAreAnsweredWithWhatWasMeant)
{
    // A single dash before several letters is not read as a short option with its value attached:
    // -out is unknown, not -o with "ut". A hint appears only when a known name is close, so --trak
    // gets none.
    const struct {
        std::vector<std::string> words;
        const char* error;
    } cases[] = {
        {{"--trak"}, "unknown option --trak"},
        {{"--progam", "3"}, "unknown option --progam; did you mean --program?"},
        {{"-out", "x.wav"}, "unknown option -out; did you mean --out?"},
        {{"-x"}, "unknown option -x"},
        {{"-o"}, "-o (--out) needs a value"},
        {{"--out"}, "--out needs a value"},
        {{"--quiet=yes"}, "--quiet takes no value"},
    };
    for (const auto& c : cases) {
        CommandLine commandLine;
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.words, kOptions, commandLine, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLineTest, StrayWordsAreReadForWhatTheyLookLike)
{
    // The ending is matched whatever its case, but the word is echoed as typed. Words with a space
    // come back in quotes, so the suggestion can be pasted into a shell.
    const struct {
        const char* word;
        const char* message;
    } cases[] = {
        {"song.mid", "song.mid: did you mean --midi song.mid?"},
        {"Song.MIDI", "Song.MIDI: did you mean --midi Song.MIDI?"},
        {"take 1.wav", "take 1.wav: did you mean --out \"take 1.wav\"?"},
        {"C2:0:1 G2:1:1", "C2:0:1 G2:1:1: did you mean --notes \"C2:0:1 G2:1:1\"?"},
        {"CUTOFF12=0.4", "CUTOFF12=0.4: did you mean --param CUTOFF12=0.4?"},
        {"picture.png", "unexpected picture.png: give one PLUGIN; options start with --"},
        {"Other.so", "unexpected Other.so: give one PLUGIN; options start with --"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strayWordMessage(c.word, kOptions, "one PLUGIN"), c.message);
}

}  // namespace
}  // namespace gorak::host
