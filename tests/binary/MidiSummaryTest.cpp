/*
 * Feeds a MidiFile built by hand, without the parser, to the summary and checks its figures by
 * track, by channel and for the whole file. The messages are listed in beat order, as in a parsed
 * file.
 */
#include "tools/host/MidiSummary.h"

#include <gtest/gtest.h>

namespace gorak::host {
namespace {

// The low four bits of the status hold the channel counted from 0, so 0x91 is a note-on that the
// summary lists under channel 2.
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

TEST(MidiSummaryTest, TracksChannelsTempoMapAndLength)
{
    MidiFile file;
    file.tracks = {{1, "Tempo", 14, 0.0}, {2, "Bass", 40, 16.5}, {3, "Lead", 90, 12.0}};
    // 120 BPM for 4 beats (2 s), then 60 BPM: beat 16 is 2 + 12 = 14 s in.
    file.sequence.tempoChanges = {{0.0, 120.0}, {4.0, 60.0}};
    file.sequence.messages = {message(0, 0xC1, 33, 0, 2),  message(0, 0x91, 28, 100, 2), message(1, 0x90, 72, 90, 3),
                              message(2, 0x91, 45, 0, 2),   message(2, 0x91, 40, 80, 2),  message(3, 0xC0, 81, 0, 3),
                              message(3, 0x90, 84, 90, 3),  message(16, 0x81, 40, 0, 2)};
    // The tempo of 100 is a default for files that set none at beat 0, so it must not show in any
    // time below.
    const MidiSummary summary = summarizeMidiFile(file, 100.0);
    ASSERT_EQ(summary.tracks.size(), 3u);
    EXPECT_EQ(summary.tracks[0].messages, 0);
    EXPECT_EQ(summary.tracks[1].name, "Bass");
    EXPECT_EQ(summary.tracks[1].range.notes, 2);  // the note-on of velocity 0 is a note-off
    EXPECT_EQ(summary.tracks[1].range.lowest, 28);
    // Note 45 has velocity 0 and must not widen the range.
    EXPECT_EQ(summary.tracks[1].range.highest, 40);
    EXPECT_EQ(summary.tracks[1].channels, std::vector<int>{2});
    EXPECT_EQ(summary.tracks[1].programs, std::vector<int>{33});
    EXPECT_EQ(summary.tracks[2].range.notes, 2);
    EXPECT_EQ(summary.tracks[2].range.highest, 84);
    ASSERT_EQ(summary.channels.size(), 2u);
    // Channels come in numeric order, although channel 2 has the first message.
    EXPECT_EQ(summary.channels[0].number, 1);
    EXPECT_EQ(summary.channels[0].tracks, std::vector<int>{3});
    EXPECT_EQ(summary.channels[1].number, 2);
    EXPECT_EQ(summary.channels[1].messages, 5);
    ASSERT_EQ(summary.tempoMap.size(), 2u);
    EXPECT_DOUBLE_EQ(summary.tempoMap[0].beatsPerMinute, 120.0) << "a change at beat 0 replaces the default";
    EXPECT_DOUBLE_EQ(summary.tempoMap[1].seconds, 2.0);
    EXPECT_DOUBLE_EQ(summary.lastEventBeat, 16.0);
    EXPECT_DOUBLE_EQ(summary.lastEventSeconds, 14.0);
    // The end is the latest track end, half a beat after the last message: 14 + 0.5 = 14.5 s at 60
    // BPM.
    EXPECT_DOUBLE_EQ(summary.endBeat, 16.5);
    EXPECT_DOUBLE_EQ(summary.endSeconds, 14.5);
    // 28 is 2 * 12 + 4, the E of octave 2 - 1 = 1; 61 is 5 * 12 + 1, so C# of octave 4.
    EXPECT_EQ(noteNameText(28), "E1");
    EXPECT_EQ(noteNameText(61), "C#4");
}

}  // namespace
}  // namespace gorak::host
