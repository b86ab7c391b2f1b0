/*
 * Exercises a stack of pressed keys that keeps the newest at index 0 and holds at most 20. Presses
 * go in through push, releases through remove, and heldCount marks where the live entries end. The
 * tests read the entries directly, so they also pin down the layout.
 */
#include "engine/NoteStack.h"

#include <gtest/gtest.h>

#include <vector>

namespace gorak {
namespace {

std::vector<int> held(const NoteStack& stack)
{
    // Copies only the first heldCount entries, so anything left beyond that count stays out of the
    // comparison.
    return std::vector<int>(stack.noteEntries, stack.noteEntries + stack.heldCount);
}

TEST(NoteStack, HoldsKeysMostRecentFirst)
{
    NoteStack stack;
    stack.clear();
    for (uint8_t note : {60, 64, 67})
        stack.push(note);
    EXPECT_EQ(held(stack), (std::vector<int>{67, 64, 60}));
    EXPECT_TRUE(stack.remove(64));
    EXPECT_EQ(held(stack), (std::vector<int>{67, 60}));
    EXPECT_FALSE(stack.remove(64)) << "already released";
    EXPECT_FALSE(stack.remove(61)) << "never pressed";
    EXPECT_EQ(held(stack), (std::vector<int>{67, 60}));
}

TEST(NoteStack, TheSameKeyTwiceIsHeldTwice)
{
    NoteStack stack;
    stack.clear();
    stack.push(60);
    stack.push(60);
    EXPECT_TRUE(stack.remove(60));
    EXPECT_EQ(held(stack), (std::vector<int>{60}));
    EXPECT_TRUE(stack.remove(60));
    EXPECT_EQ(stack.heldCount, 0);
}

TEST(NoteStack, TheTwentyFirstKeyDropsTheOldest)
{
    NoteStack stack;
    stack.clear();
    // Pushes 21 notes, 40 to 60, so the last push moves 41 to index 19 and 40 to index 20.
    for (int note = 40; note < 61; ++note)
        stack.push(static_cast<uint8_t>(note));
    EXPECT_EQ(stack.heldCount, 20);
    EXPECT_EQ(stack.noteEntries[0], 60);
    EXPECT_EQ(stack.noteEntries[19], 41);
    EXPECT_EQ(stack.noteEntries[20], 40) << "the oldest sits in the overflow byte";
    EXPECT_FALSE(stack.remove(40)) << "a dropped key's release changes nothing";
    EXPECT_EQ(stack.heldCount, 20);
}

TEST(NoteStack, ClearEmptiesEveryByte)
{
    NoteStack stack{};
    stack.push(1);
    stack.clear();
    for (uint8_t entry : stack.noteEntries)
        EXPECT_EQ(entry, NoteStack::kNoNote);
    EXPECT_EQ(stack.heldCount, 0);
    EXPECT_EQ(stack.lastHeldCount, 0);
}

}  // namespace
}  // namespace gorak
