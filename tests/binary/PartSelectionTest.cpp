/*
 * Checks how selectPart filters a sequence by channel and track and transposes what is left. One
 * fixed song is run through a table of selections, and the status and first data byte of the
 * remaining messages are compared in order, along with the count of those dropped for leaving the
 * note range. The tempo map must come through whole in each case.
 */
#include "tools/host/PartSelection.h"

#include <gtest/gtest.h>

namespace gorak::host {
namespace {

MidiMessage message(double beat, int status, int data1, int data2, int track)
{
    MidiMessage m;
    m.beat = beat;
    m.bytes[0] = static_cast<uint8_t>(status);
    m.bytes[1] = static_cast<uint8_t>(data1);
    m.bytes[2] = static_cast<uint8_t>(data2);
    m.track = track;
    return m;
}

// Track 2 plays channel 1 and 2, track 3 channel 10; a controller and a bend carry no note.
MidiSequence song()
{
    MidiSequence sequence;
    sequence.tempoChanges = {{0.0, 100.0}, {8.0, 140.0}};
    // The low four bits of the status hold the channel minus one, so 0x99 is a note-on on channel
    // 10.
    sequence.messages = {message(0, 0x90, 40, 100, 2), message(0, 0x91, 64, 90, 2), message(0, 0x99, 36, 120, 3),
                         message(1, 0xB0, 7, 80, 2),   message(1, 0xE1, 0, 64, 2),  message(2, 0x80, 40, 0, 2),
                         message(2, 0x81, 64, 0, 2),   message(2, 0x89, 36, 0, 3),  message(3, 0xA0, 125, 9, 2)};
    return sequence;
}

TEST(PartSelectionTest, ChannelsTracksAndTransposition)
{
    struct Case {
        const char* what;
        // Channels counted from 1, then tracks, then semitones. An empty list lets everything
        // through; when both are given a message must match both.
        PartSelection selection;
        std::vector<std::pair<int, int>> expected;  // status and first data byte of what is left
        // Counts messages, not notes: at -41, note 40 becomes -1 and its on and off make 2.
        // Controllers and bends keep their data bytes.
        int64_t outOfRange;
    };
    const Case cases[] = {
        {"everything", {}, {{0x90, 40}, {0x91, 64}, {0x99, 36}, {0xB0, 7}, {0xE1, 0}, {0x80, 40}, {0x81, 64}, {0x89, 36}, {0xA0, 125}}, 0},
        {"channel 1", {{1}, {}, 0}, {{0x90, 40}, {0xB0, 7}, {0x80, 40}, {0xA0, 125}}, 0},
        {"channels 2 and 10", {{10, 2}, {}, 0}, {{0x91, 64}, {0x99, 36}, {0xE1, 0}, {0x81, 64}, {0x89, 36}}, 0},
        {"track 3", {{}, {3}, 0}, {{0x99, 36}, {0x89, 36}}, 0},
        {"track 2, channel 10: nothing", {{10}, {2}, 0}, {}, 0},
        {"channel 1 down an octave", {{1}, {}, -12}, {{0x90, 28}, {0xB0, 7}, {0x80, 28}, {0xA0, 113}}, 0},
        {"track 2 up 5: key pressure on 130 goes", {{}, {2}, 5}, {{0x90, 45}, {0x91, 69}, {0xB0, 7}, {0xE1, 0}, {0x80, 45}, {0x81, 69}}, 1},
        {"down 41: the note on 40 goes, on and off", {{1}, {}, -41}, {{0xB0, 7}, {0xA0, 84}}, 2},
    };
    const MidiSequence sequence = song();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PartResult result = selectPart(sequence, c.selection);
        ASSERT_EQ(result.sequence.messages.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(result.sequence.messages[i].bytes[0], c.expected[i].first) << i;
            EXPECT_EQ(result.sequence.messages[i].bytes[1], c.expected[i].second) << i;
        }
        EXPECT_EQ(result.notesOutOfRange, c.outOfRange);
        // The second change, at beat 8, lies after the last message, yet must survive even when no
        // message does.
        ASSERT_EQ(result.sequence.tempoChanges.size(), 2u) << "the tempo map stays whole";
        EXPECT_DOUBLE_EQ(result.sequence.tempoChanges[1].beatsPerMinute, 140.0);
    }
}

}  // namespace
}  // namespace gorak::host
