/*
 * Builds small MIDI files byte by byte and checks what the parser makes of them: messages with
 * their beats and tracks, tempo changes, warnings and refusals. The helpers put a header chunk in
 * front of track chunks, and the tests append these in file order. The parser fills either a bare
 * sequence or a whole MidiFile with track details. Damage inside a track makes it refuse the file
 * with a reason, while a track count that disagrees with the header only gives a warning.
 */
#include "tools/host/MidiFile.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace gorak::host {
namespace {

// Taking int lets character literals and values above 127 stand in one list without narrowing
// errors; each value keeps its low eight bits.
std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (const int value : values)
        out.push_back(static_cast<uint8_t>(value));
    return out;
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Always 14 bytes long, which the byte offsets in later tests count on. The division is written
// high byte first, so 480 becomes 1, 224. Format and track count get only one byte here and must
// stay below 256.
std::vector<uint8_t> header(int format, int tracks, int division)
{
    return bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, format, 0, tracks, division >> 8, division & 0xFF});
}

// Puts the eight bytes of chunk name and big-endian length in front of the body. The length always
// matches the body, so a test that wants a wrong chunk length has to write the chunk by hand. The
// end-of-track event is not added either.
std::vector<uint8_t> track(const std::vector<uint8_t>& body)
{
    const auto size = static_cast<int>(body.size());
    std::vector<uint8_t> out = bytes({'M', 'T', 'r', 'k', size >> 24, (size >> 16) & 0xFF, (size >> 8) & 0xFF, size & 0xFF});
    append(out, body);
    return out;
}

TEST(MidiFileTest, FormatZeroWithRunningStatusMetaAndSysex)
{
    std::vector<uint8_t> file = header(0, 1, 96);
    append(file, track(bytes({
                     0x00, 0xFF, 0x03, 0x03, 'B', 'a', 's',        // track name, skipped
                     0x00, 0x90, 60, 100,                          // note on
                     0x30, 64, 90,                                 // running status: note on at tick 48
                     0x00, 0xF0, 0x03, 0x43, 0x12, 0xF7,           // sysex, skipped
                     0x30, 0x80, 60, 0,                            // note off at tick 96
                     0x00, 0xC0, 5,                                // program change: one data byte
                     0x00, 0xE0, 0x00, 0x40,                       // pitch bend centre
                     0x83, 0x60, 0xB0, 7, 100,                     // two-byte delta: 480 ticks later
                     0x00, 0xFF, 0x2F, 0x00})));
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(parseMidiFile(file, sequence, error)) << error;
    struct Expected {
        double beat;
        int status, data1, data2;
    };
    // Beats are ticks divided by 96. The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks, or 5 beats,
    // which puts the last message at beat 6. The program change has one data byte, so its third
    // byte must read 0.
    const Expected expected[] = {{0.0, 0x90, 60, 100}, {0.5, 0x90, 64, 90}, {1.0, 0x80, 60, 0},
                                 {1.0, 0xC0, 5, 0}, {1.0, 0xE0, 0x00, 0x40}, {6.0, 0xB0, 7, 100}};
    ASSERT_EQ(sequence.messages.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(sequence.messages[i].beat, expected[i].beat);
        EXPECT_EQ(sequence.messages[i].bytes[0], expected[i].status);
        EXPECT_EQ(sequence.messages[i].bytes[1], expected[i].data1);
        EXPECT_EQ(sequence.messages[i].bytes[2], expected[i].data2);
    }
    EXPECT_TRUE(sequence.tempoChanges.empty());
}

TEST(MidiFileTest, FormatOneMergesTracksAndKeepsTempoChanges)
{
    std::vector<uint8_t> file = header(1, 2, 480);
    // A tempo event holds microseconds per beat: 0x07A120 is 500000, which gives 120 BPM, and
    // 0x0F4240 is 1000000, which gives 60. The delta 0x87 0x40 is 7 * 128 + 64 = 960 ticks, so the
    // second change falls on beat 2 at 480 ticks per beat.
    append(file, track(bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,         // 120 BPM at 0
                              0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,   // 60 BPM at tick 960
                              0x00, 0xFF, 0x2F, 0x00})));
    // It stands between the two tracks, so the parser must use its length of 2 to find the next
    // chunk.
    append(file, bytes({'X', 'x', 'x', 'x', 0, 0, 0, 2, 1, 2}));  // an unknown chunk is skipped
    append(file, track(bytes({0x00, 0x91, 48, 80, 0x8F, 0x00, 0x81, 48, 0, 0x00, 0xFF, 0x2F, 0x00})));
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(parseMidiFile(file, sequence, error)) << error;
    ASSERT_EQ(sequence.tempoChanges.size(), 2u);
    EXPECT_DOUBLE_EQ(sequence.tempoChanges[0].beatsPerMinute, 120.0);
    EXPECT_DOUBLE_EQ(sequence.tempoChanges[1].beat, 2.0);
    EXPECT_DOUBLE_EQ(sequence.tempoChanges[1].beatsPerMinute, 60.0);
    ASSERT_EQ(sequence.messages.size(), 2u);
    EXPECT_EQ(sequence.messages[0].bytes[0], 0x91);
    EXPECT_DOUBLE_EQ(sequence.messages[1].beat, 4.0);  // 0x8F 0x00 = 1920 ticks
}

TEST(MidiFileTest, DamagedFilesAreRefusedWithAReason)
{
    // The whole file is 14 + 8 + 12 = 34 bytes, so the loop further down makes cuts of 0 to 33
    // bytes.
    const std::vector<uint8_t> good = [] {
        std::vector<uint8_t> file = header(0, 1, 96);
        append(file, track(bytes({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00})));
        return file;
    }();
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // The format 2 and division 0 entries consist of a bare header. A header without tracks is
    // otherwise accepted with a warning, as a later test shows, so these refusals must come from
    // the field itself.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not MIDI", bytes({'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96})},
        {"format 2", header(2, 1, 96)},
        {"division 0", header(0, 1, 0)},
        {"data byte without status", [] {
             std::vector<uint8_t> file = header(0, 1, 96);
             append(file, track(bytes({0x00, 60, 100})));
             return file;
         }()},
        {"meta event longer than its track", [] {
             std::vector<uint8_t> file = header(0, 1, 96);
             // The event claims 0x7F = 127 bytes of text, but one follows.
             append(file, track(bytes({0x00, 0xFF, 0x03, 0x7F, 'a'})));
             return file;
         }()},
        {"unending variable-length delta", [] {
             std::vector<uint8_t> file = header(0, 1, 96);
             append(file, track(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F})));
             return file;
         }()},
    };
    // Every cut of a good file either parses or is refused; none reads past its end.
    for (size_t length = 0; length < good.size(); ++length)
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length))});
    for (const Case& c : cases) {
        MidiSequence sequence;
        std::string error;
        // A cut may fall where the rest still makes an acceptable file, so parsing is allowed to
        // succeed; only a refusal must give a reason.
        if (std::string(c.what) == "cut") {
            if (!parseMidiFile(c.file, sequence, error)) {
                EXPECT_FALSE(error.empty());
            }
            continue;
        }
        EXPECT_FALSE(parseMidiFile(c.file, sequence, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// EXPECT is used because ASSERT needs a function returning void. After a failed parse the caller
// still gets a MidiFile, so the tests check sizes before they index into it.
MidiFile parsed(const std::vector<uint8_t>& file)
{
    MidiFile midi;
    std::string error;
    EXPECT_TRUE(parseMidiFile(file, midi, error)) << error;
    return midi;
}

// Many files written by real programs go on with running status after a meta event or a
// system-exclusive message, although the format says those cancel it.
TEST(MidiFileTest, RunningStatusGoesOnAfterMetaAndSysex)
{
    std::vector<uint8_t> file = header(0, 1, 96);
    append(file, track(bytes({0x00, 0x92, 40, 100,                          // note on, channel 3
                              0x10, 0xFF, 0x01, 0x02, 'h', 'i',             // text event
                              0x00, 41, 90,                                 // running status after meta
                              0x10, 0xF0, 0x02, 0x01, 0xF7,                 // sysex
                              0x00, 42, 80,                                 // running status after sysex
                              0x10, 0xFF, 0x2F, 0x00})));
    const MidiFile midi = parsed(file);
    ASSERT_EQ(midi.sequence.messages.size(), 3u);
    const int notes[] = {40, 41, 42};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(midi.sequence.messages[i].bytes[0], 0x92) << i;
        EXPECT_EQ(midi.sequence.messages[i].bytes[1], notes[i]) << i;
        // Tracks are numbered from 1.
        EXPECT_EQ(midi.sequence.messages[i].track, 1) << i;
    }
    // Time spent on skipped events still counts. The deltas of 16 ticks before the text and the
    // sysex put the third note at tick 32, and the one before the end of track puts the end at 48.
    EXPECT_DOUBLE_EQ(midi.sequence.messages[2].beat, 32.0 / 96);
    EXPECT_DOUBLE_EQ(midi.endBeat(), 48.0 / 96);
    EXPECT_TRUE(midi.warnings.empty());
}

TEST(MidiFileTest, TracksKeepTheirNumbersNamesAndEnds)
{
    std::vector<uint8_t> file = header(1, 3, 480);
    append(file, track(bytes({0x00, 0xFF, 0x03, 0x05, 'T', 'e', 'm', 'p', 'o', 0x00, 0xFF, 0x2F, 0x00})));
    append(file, track(bytes({0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's', 0x00, 0x91, 36, 100, 0x83, 0x60, 0x81, 36, 0,
                              0x83, 0x60, 0xFF, 0x2F, 0x00})));  // ends 480 ticks after its last note
    // The delta 0x81 0x70 is 128 + 112 = 240 ticks, or beat 0.5. This track comes last in the
    // file, yet its note must be sorted between the two messages of the track before it.
    append(file, track(bytes({0x81, 0x70, 0x90, 72, 100, 0x00, 0xFF, 0x2F, 0x00})));
    const MidiFile midi = parsed(file);
    ASSERT_EQ(midi.tracks.size(), 3u);
    EXPECT_EQ(midi.tracks[0].name, "Tempo");
    EXPECT_EQ(midi.tracks[1].name, "Bass");
    EXPECT_EQ(midi.tracks[2].name, "");
    // The offset is that of the chunk name, after the 14-byte header and the first track's 8 + 13
    // bytes.
    EXPECT_EQ(midi.tracks[1].byteOffset, 14u + 8 + 13);
    EXPECT_DOUBLE_EQ(midi.tracks[1].endBeat, 2.0);
    ASSERT_EQ(midi.sequence.messages.size(), 3u);
    EXPECT_EQ(midi.sequence.messages[0].track, 2);
    EXPECT_EQ(midi.sequence.messages[1].track, 3);  // at 240 ticks, between the bass note's start and end
    EXPECT_EQ(midi.sequence.messages[2].track, 2);  // the bass note's end, at beat 1
    // The last message and the end differ: the bass track's note ends at beat 1, but its
    // end-of-track event comes 480 ticks later, at beat 2.
    EXPECT_DOUBLE_EQ(midi.lastMessageBeat(), 1.0);
    EXPECT_DOUBLE_EQ(midi.endBeat(), 2.0);
}

TEST(MidiFileTest, TrackCountsThatDoNotMatchTheHeaderAreWarnedAbout)
{
    const std::vector<uint8_t> oneTrack = track(bytes({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
    struct Case {
        const char* what;
        int announced;
        int present;
        const char* warning;  // empty: none
    };
    // One track takes 8 + 12 = 20 bytes. Two of them after the header end at byte 14 + 40 = 54,
    // and the second starts at 14 + 20 = 34.
    const Case cases[] = {
        {"as announced", 2, 2, ""},
        {"more announced than present", 4, 2, "the header announces 4 tracks, the file ends at byte 54 before track 3"},
        {"none announced", 0, 1, "the header announces no tracks"},
        {"none present", 1, 0, "the file holds no track"},
        {"fewer announced than present", 1, 2, "track 2 at byte 34: a track chunk after the 1 the header announces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = header(1, c.announced, 96);
        for (int i = 0; i < c.present; ++i)
            append(file, oneTrack);
        const MidiFile midi = parsed(file);
        EXPECT_EQ(midi.announcedTracks, c.announced);
        // Tracks beyond the announced number are not kept, so a header announcing none gives an
        // empty list although a chunk is present.
        EXPECT_EQ(static_cast<int>(midi.tracks.size()), std::min(c.announced, c.present));
        if (std::string(c.warning).empty()) {
            // The streamed text is evaluated only when the check fails, and then the list has a
            // first entry.
            EXPECT_TRUE(midi.warnings.empty()) << midi.warnings.front();
        } else {
            bool found = false;
            // Other warnings may stand beside the expected one, so the whole list is searched for
            // the text.
            for (const std::string& warning : midi.warnings)
                found = found || warning.find(c.warning) != std::string::npos;
            EXPECT_TRUE(found) << (midi.warnings.empty() ? "no warning" : midi.warnings.front());
        }
    }
}

TEST(MidiFileTest, RefusalsNameTheTrackAndTheByteOffset)
{
    const std::vector<uint8_t> goodTrack = track(bytes({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}));
    struct Case {
        const char* what;
        std::vector<uint8_t> secondTrackBody;
        const char* expected;
    };
    // The second track's chunk starts at byte 14 + 16 = 30, its events at 38.
    const Case cases[] = {
        {"data byte without status", bytes({0x00, 60, 100}), "track 2 at byte 39: a data byte where a status byte belongs"},
        {"meta event past its track", bytes({0x00, 0x90, 60, 1, 0x00, 0xFF, 0x03, 0x7F, 'a'}),
         "track 2 at byte 43: a meta event runs past the end of its track"},
        {"sysex past its track", bytes({0x05, 0xF0, 0x09, 1, 2}),
         "track 2 at byte 39: a system-exclusive message runs past the end of its track"},
        {"cut inside a message", bytes({0x00, 0xC3}), "track 2 at byte 39: the track ends inside a channel message"},
        {"system message without length", bytes({0x00, 0xF8}), "track 2 at byte 39: a system message (0xF8)"},
        {"endless delta time", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "track 2 at byte 38: a delta time longer than four bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = header(1, 2, 96);
        append(file, goodTrack);
        append(file, track(c.secondTrackBody));
        MidiFile midi;
        std::string error;
        EXPECT_FALSE(parseMidiFile(file, midi, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::vector<uint8_t> cut = header(1, 2, 96);
    append(cut, goodTrack);
    // The chunk announces 256 bytes and has one. The offset reported is the start of the chunk,
    // 30, not the place where the data stops.
    append(cut, bytes({'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00}));
    MidiFile midi;
    std::string error;
    EXPECT_FALSE(parseMidiFile(cut, midi, error));
    EXPECT_NE(error.find("track 2 at byte 30: a chunk runs past the end of the file"), std::string::npos) << error;
}

}  // namespace
}  // namespace gorak::host
