/*
 * Checks how note text becomes MIDI messages and how bad text is reported. Strings go through
 * parseNoteString, which fills a sequence or an error, and the tests compare beats and raw bytes.
 * Single names go straight to parseNoteName. Nothing is shared between tests, so they run in any
 * order.
 */
#include "tools/host/NoteString.h"

#include <gtest/gtest.h>

namespace gorak::host {
namespace {

TEST(NoteStringTest, NotesBecomeNoteOnsAndOffsInTimeOrder)
{
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(parseNoteString("60:0:1 64:1:0.5@127, C2:1.5:2", sequence, error)) << error;
    struct Expected {
        double beat;
        int status, note, velocity;
    };
    // At beat 1 the off of 60 goes before the on of 64: touching notes retrigger.
    const Expected expected[] = {{0.0, 0x90, 60, kDefaultNoteVelocity}, {1.0, 0x80, 60, 0}, {1.0, 0x90, 64, 127},
                                 {1.5, 0x80, 64, 0}, {1.5, 0x90, 36, kDefaultNoteVelocity}, {3.5, 0x80, 36, 0}};
    // Stops the test on a wrong count, since the loop below would otherwise index past the end of
    // messages.
    ASSERT_EQ(sequence.messages.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(sequence.messages[i].beat, expected[i].beat);
        EXPECT_EQ(sequence.messages[i].bytes[0], expected[i].status);
        EXPECT_EQ(sequence.messages[i].bytes[1], expected[i].note);
        EXPECT_EQ(sequence.messages[i].bytes[2], expected[i].velocity);
    }
}

// A1 (33) sounds from beat 0 to 1.25 and C2 (36) from 1 to 2, so the off of 33 must come third,
// after the second on.
TEST(NoteStringTest, OverlappingNotesStayLegato)
{
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(parseNoteString("A1:0:1.25 C2:1:1", sequence, error)) << error;
    ASSERT_EQ(sequence.messages.size(), 4u);
    EXPECT_EQ(sequence.messages[1].bytes[0], 0x90);  // C2 starts before A1 is released
    EXPECT_EQ(sequence.messages[1].bytes[1], 36);
    EXPECT_EQ(sequence.messages[2].bytes[1], 33);
}

// C-1 is 0 and each octave adds 12, so F#2 is 3 * 12 + 6 = 42. G9 reaches 127, G#9 would be 128
// and gives -1, as malformed text does.
TEST(NoteStringTest, NoteNames)
{
    const struct {
        const char* text;
        int note;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"c4", 60}, {"F#2", 42}, {"Bb3", 58}, {"C-1", 0}, {"G9", 127},
                 {"127", 127}, {"0", 0}, {"G#9", -1}, {"128", -1}, {"H2", -1}, {"C", -1}, {"", -1}, {"C#x", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(parseNoteName(c.text), c.note) << c.text;
}

TEST(NoteStringTest, MalformedNotesAreRefusedNamingTheTokenAndTheField)
{
    const struct {
        const char* text;
        const char* field;  // what the message names
    } cases[] = {
        {"60", "NOTE:START:LENGTH"},    {"60:0", "NOTE:START:LENGTH"},   {"60:0:1:2", "NOTE:START:LENGTH"},
        {"60:0:1@5@6", "NOTE:START:LENGTH"}, {"x:0:1", "NOTE \"x\""},   {"128:0:1", "NOTE \"128\""},
        {"G#9:0:1", "NOTE \"G#9\""},  {"60:a:1", "START \"a\""},       {"60:-1:1", "START \"-1\""},
        {"60:0:0", "LENGTH \"0\""},   {"60:0:nan", "LENGTH \"nan\""},  {"60:0:-2", "LENGTH \"-2\""},
        {"60:0:1@0", "VELOCITY \"0\""}, {"60:0:1@128", "VELOCITY \"128\""}, {"60:0:1@", "VELOCITY \"\""},
    };
    for (const auto& c : cases) {
        MidiSequence sequence;
        std::string error;
        // A valid note comes first, so the message must single out the bad token, quoted whole.
        EXPECT_FALSE(parseNoteString(std::string("C4:0:1 ") + c.text, sequence, error)) << c.text;
        EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace gorak::host
