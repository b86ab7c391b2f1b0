// The random patch and its names.

#include "editor/PatchNameGenerator.h"
#include "editor/PatchWords.h"
#include "editor/RandomSource.h"
#include "plugin/HostText.h"
#include "tests/editor/EditorFixture.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <string>

namespace gorak::testing {
namespace {

/// Yields the given numbers in order, then zeros, and counts the draws.
struct ScriptedRandom {
    // Consumed from the front. A script can stop after its last draw that matters, because an
    // empty queue yields zeros.
    std::deque<int32_t> numbers;
    int draws = 0;

    // The returned function keeps a pointer to this object, so the object must stay alive and in
    // place while the function is called. In return, numbers queued later are still used and draws
    // can be read afterwards.
    RandomFunction function()
    {
        return [this] {
            ++draws;
            if (numbers.empty())
                return 0;
            const int32_t next = numbers.front();
            numbers.pop_front();
            return next;
        };
    }
};

// Counts surplus entries: a word listed three times adds 2. The set holds std::string so that
// words compare by their text and not by pointer.
template <size_t N>
size_t duplicates(const std::array<const char*, N>& words)
{
    std::set<std::string> distinct(words.begin(), words.end());
    return words.size() - distinct.size();
}

template <size_t N>
int32_t indexOf(const std::array<const char*, N>& words, const std::string& word)
{
    for (size_t i = 0; i < N; ++i) {
        if (word == words[i])
            return static_cast<int32_t>(i);
    }
    ADD_FAILURE() << word << " is not in the list";
    return 0;
}

TEST(PatchWords, ListsHaveTheirEntriesInOrder)
{
    // Draws are taken modulo these sizes, so adding or removing an entry changes which name a
    // given draw produces.
    EXPECT_EQ(AdjectiveList.size(), 245u);
    EXPECT_EQ(NounList.size(), 662u);
    EXPECT_EQ(PossessiveList.size(), 6u);
    // Repeated words count as entries of their own. Dropping one would shift the index of the
    // words after it.
    EXPECT_EQ(duplicates(AdjectiveList), 22u);
    EXPECT_EQ(duplicates(NounList), 19u);
    EXPECT_STREQ(AdjectiveList.front(), "Bad");
    EXPECT_STREQ(AdjectiveList[22], "Magnificent");
    EXPECT_STREQ(AdjectiveList.back(), "Aweful");
    EXPECT_STREQ(NounList.front(), "Account");
    EXPECT_STREQ(NounList[277], "Representative");
    EXPECT_STREQ(NounList.back(), "Hero");
    const char* const possessives[] = {"The", "One", "Thy", "Their", "My", "Your"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_STREQ(PossessiveList[i], possessives[i]);
    size_t longestAdjective = 0;
    size_t longestNoun = 0;
    for (const char* word : AdjectiveList) {
        longestAdjective = std::max(longestAdjective, std::strlen(word));
        EXPECT_TRUE(word[0] >= 'A' && word[0] <= 'Z') << word;
    }
    for (const char* word : NounList) {
        longestNoun = std::max(longestNoun, std::strlen(word));
        EXPECT_TRUE(word[0] >= 'A' && word[0] <= 'Z') << word;
    }
    // Together these bound a name without a possessive: 11 + 1 space + 14 = 26 characters.
    EXPECT_EQ(longestAdjective, 11u);
    EXPECT_EQ(longestNoun, 14u);
}

TEST(RandomSource, IsTheClassic15BitGeneratorFromAFixedStart)
{
    RandomSource source;
    // A new source starts at a fixed point, so its first five numbers can be given exactly. The
    // range check below goes on from the sixth.
    for (int32_t expected : {16838, 5758, 10113, 17515, 31051})
        EXPECT_EQ(source.next(), expected);
    for (int i = 0; i < 100000; ++i) {
        const int32_t r = source.next();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandomMax);
    }
}

std::string generate(ScriptedRandom& random)
{
    PatchNameBuffer buffer;
    // The filler makes a missing terminator visible: the string built from the buffer would then
    // carry x characters after the name.
    buffer.fill('x');
    // The constructor does all the work. The temporary object is dropped at once and the name
    // stays in the buffer.
    PatchNameGenerator(buffer, random.function());
    return std::string(buffer.data());
}

TEST(PatchNameGenerator, DrawsAdjectiveNounCoinAndPossessiveInThatOrder)
{
    ScriptedRandom zeros;
    EXPECT_EQ(generate(zeros), "Bad Account");
    EXPECT_EQ(zeros.draws, 3);  // the coin came up clear: no possessive drawn

    // Indices are taken modulo the list sizes; the coin is bit 14.
    ScriptedRandom withPossessive{{245 + 2, 662 + 3, 16384, 6 + 4}};
    // 247 % 245 = 2 gives "Purple", 665 % 662 = 3 gives "Adjustment" and 10 % 6 = 4 gives "My".
    // The draw of 16384 has just bit 14 set, so the coin passes.
    EXPECT_EQ(generate(withPossessive), "My Purple Adjustment");
    EXPECT_EQ(withPossessive.draws, 4);

    // 32767 - 16384 = 16383 has bits 0 to 13 set and bit 14 clear, so a coin that looked at a
    // lower bit would come up wrong here. The 4 stays unread in the queue.
    ScriptedRandom coinClear{{2, 3, 32767 - 16384, 4}};
    EXPECT_EQ(generate(coinClear), "Purple Adjustment");
    EXPECT_EQ(coinClear.draws, 3);

    // The longest name, 26 characters: the possessive is drawn and dropped.
    ScriptedRandom longest{{22, 277, 16384, 0}};
    EXPECT_EQ(generate(longest), "Magnificent Representative");
    // "The " would make 30 characters. The fourth draw still happens, so the length of a name does
    // not change how far the sequence advances.
    EXPECT_EQ(longest.draws, 4);
}

/// An adjective and a noun whose name "Adjective Noun" is exactly length characters long.
std::pair<int32_t, int32_t> nameOfLength(size_t length)
{
    for (size_t a = 0; a < AdjectiveList.size(); ++a) {
        for (size_t n = 0; n < NounList.size(); ++n) {
            // The 1 is the space between the words. The first match in list order is returned.
            if (std::strlen(AdjectiveList[a]) + 1 + std::strlen(NounList[n]) == length)
                return {static_cast<int32_t>(a), static_cast<int32_t>(n)};
        }
    }
    // The failure is not fatal, so the caller goes on with the pair at 0, 0.
    ADD_FAILURE() << "no name of length " << length;
    return {0, 0};
}

TEST(PatchNameGenerator, APossessiveIsAddedOnlyWhileTheNameStaysWithin23Characters)
{
    for (int32_t p = 0; p < 6; ++p) {
        const size_t possessiveLength = std::strlen(PossessiveList[static_cast<size_t>(p)]);
        const size_t longestWith = 22 - possessiveLength;  // "Your": 18, "Their": 17, "My": 20
        // The two lengths sit on either side of the limit. With "The", 19 gives 3 + 1 + 19 = 23
        // and fits, while 20 would give 24 and loses the possessive.
        for (size_t length : {longestWith, longestWith + 1}) {
            const auto [adjective, noun] = nameOfLength(length);
            ScriptedRandom random{{adjective, noun, 16384, p}};
            const std::string name = generate(random);
            const std::string bare = std::string(AdjectiveList[static_cast<size_t>(adjective)]) + " " +
                                     NounList[static_cast<size_t>(noun)];
            if (length == longestWith) {
                EXPECT_EQ(name, std::string(PossessiveList[static_cast<size_t>(p)]) + " " + bare);
                EXPECT_EQ(name.size(), 23u);
            } else {
                EXPECT_EQ(name, bare);
            }
        }
    }
}

TEST(PatchNameGenerator, NamesAreWordsWithSingleSpacesAndFitTheirLimits)
{
    RandomSource source;
    // Captured by reference, so each name continues the one sequence instead of starting it again.
    const RandomFunction random = [&source] { return source.next(); };
    const std::set<std::string> possessives(PossessiveList.begin(), PossessiveList.end());
    int withPossessive = 0;
    constexpr int kNames = 20000;
    for (int i = 0; i < kNames; ++i) {
        PatchNameBuffer buffer;
        PatchNameGenerator(buffer, random);
        const std::string name(buffer.data());
        ASSERT_FALSE(name.empty());
        ASSERT_NE(name.front(), ' ') << name;
        ASSERT_NE(name.back(), ' ') << name;
        ASSERT_EQ(name.find("  "), std::string::npos) << name;
        ASSERT_LE(name.size(), 26u) << name;
        // Counting spaces gives the number of words because the checks above have ruled out
        // leading, trailing and double spaces.
        const size_t words = static_cast<size_t>(std::count(name.begin(), name.end(), ' ')) + 1;
        ASSERT_TRUE(words == 2 || words == 3) << name;
        if (words == 3) {
            ++withPossessive;
            ASSERT_TRUE(possessives.count(name.substr(0, name.find(' ')))) << name;
            ASSERT_LE(name.size(), 23u) << name;
        }
    }
    // Half of the coins pass, and the length rule drops only a few possessives.
    EXPECT_GT(withPossessive, kNames * 40 / 100);
    // The bounds are 8000 and 10000 of the 20000 names. The source has a fixed start, so the count
    // is the same on each run and cannot fail by chance.
    EXPECT_LT(withPossessive, kNames * 50 / 100);
}

class RandomPatch : public EditorFixture {
protected:
    // Builds the plug-in here because the scripted random function has to be in the services
    // before they are handed to the constructor. Tests fill the script afterwards.
    void SetUp() override
    {
        background = artwork.decoded(kBackgroundBitmapId);
        EditorServices withScript = services();
        withScript.random = script.function();
        plugin = std::make_unique<SynthPlugin>(&host, std::move(withScript));
    }

    ScriptedRandom script;
};

TEST_F(RandomPatch, AGeneratorOfZerosGivesBadAccountAndZeroValues)
{
    plugin->setProgram(5);
    openEditor();
    editor().randomPatch();
    // One draw for each of the 62 parameters, then adjective, noun and a clear coin.
    EXPECT_EQ(script.draws, 62 + 3);
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(plugin->getParameter(i), 0.0f) << i;
    EXPECT_STREQ(plugin->currentProgramName().data(), "Bad Account");
    EXPECT_EQ(plugin->getProgram(), 5);
    // The values are set plainly: the host hears only the one display update.
    EXPECT_EQ(host.calls, (std::vector<HostCall>{{"updateDisplay", 0, 0.0f}}));
    // The new values reach the knobs at the idle, so the picture is compared after it.
    editor().idle();
    EXPECT_TRUE(showsKnobFrame(12, 0));
}

TEST_F(RandomPatch, ValuesAreTheDrawsTimesTheFloatOfOneOver32767)
{
    // The largest scripted number is 61 * 500 = 30500, within the generator's range. The name
    // draws that follow find the queue empty and read zeros.
    for (int32_t i = 0; i < kNumParameters; ++i)
        script.numbers.push_back(i == 0 ? kRandomMax : i * 500);
    editor().randomPatch();
    EXPECT_EQ(plugin->getParameter(0), 1.0f);
    // The expected value is a product with the float constant, not a division by 32767, because
    // the comparison is exact and the two can round differently. For i = 1 it is 500 *
    // 3.0518509e-05, about 0.01526.
    for (int32_t i = 1; i < kNumParameters; ++i)
        EXPECT_EQ(plugin->getParameter(i), static_cast<float>(i * 500) * 3.0518509e-05f) << i;
    // The unnamed parameters get theirs too.
    EXPECT_EQ(plugin->getParameter(27), static_cast<float>(27 * 500) * 3.0518509e-05f);
}

TEST_F(RandomPatch, OnlyTheCurrentProgramIsRenamedAndLongNamesAreKeptWhole)
{
    plugin->setProgram(3);
    char otherBefore[64];
    plugin->getProgramNameIndexed(0, 4, otherBefore);
    // The parameter draws come first, so 62 zeros must precede the three numbers that pick the
    // name.
    script.numbers.assign(62, 0);
    for (int32_t n : {22, 277, 0})  // "Magnificent Representative", 26 characters
        script.numbers.push_back(n);
    editor().randomPatch();
    EXPECT_STREQ(plugin->currentProgramName().data(), "Magnificent Representative");
    // A host's buffer gets it cut to 23 characters.
    char hostBuffer[64];
    std::memset(hostBuffer, 'x', sizeof hostBuffer);
    plugin->getProgramName(hostBuffer);
    EXPECT_STREQ(hostBuffer, "Magnificent Representat");
    // The 26-character name loses its last three letters, and the terminator takes the last place
    // of the capacity.
    EXPECT_EQ(std::strlen(hostBuffer), kProgramNameCapacity - 1);
    char otherAfter[64];
    plugin->getProgramNameIndexed(0, 4, otherAfter);
    EXPECT_STREQ(otherAfter, otherBefore);
    // Switching away and back brings the random values and the name back.
    plugin->setProgram(4);
    plugin->setProgram(3);
    EXPECT_STREQ(plugin->currentProgramName().data(), "Magnificent Representative");
    EXPECT_EQ(plugin->getParameter(12), 0.0f);
}

TEST(RandomPatchSequence, ASecondPressGoesOnWithTheSequence)
{
    StubHost host;
    SynthPlugin plugin(&host);
    // A second source with the same fixed start as the plug-in's own. It stays in step only while
    // both draw equally often and in the same order: parameters by index, then the name.
    RandomSource mirror;
    for (int press = 0; press < 2; ++press) {
        EXPECT_EQ(plugin.getSynthEditor()->onKeyDown(KeyStroke{'r', 0, 0}), 1);
        for (int32_t i = 0; i < kNumParameters; ++i)
            EXPECT_EQ(plugin.getParameter(i), static_cast<float>(mirror.next()) * 3.0518509e-05f) << press << "/" << i;
        PatchNameBuffer name;
        // Running the real generator on the mirror uses up the same three or four draws as the
        // plug-in did, which keeps the second press aligned. A plug-in that restarted its sequence
        // would fail in that round.
        PatchNameGenerator(name, [&mirror] { return mirror.next(); });
        EXPECT_STREQ(plugin.currentProgramName().data(), name.data());
    }
}

}  // namespace
}  // namespace gorak::testing
