#include "tools/host/MidiFile.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace gorak::host {
namespace {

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

std::vector<uint8_t> header(int format, int tracks, int division)
{
    return bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, format, 0, tracks, division >> 8, division & 0xFF});
}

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
                     0x00, 0xF0, 0x03, 0x43, 0x12, 0xF7,           // sysex, skipped; ends running status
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
    append(file, track(bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,         // 120 BPM at 0
                              0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,   // 60 BPM at tick 960
                              0x00, 0xFF, 0x2F, 0x00})));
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
    const std::vector<uint8_t> good = [] {
        std::vector<uint8_t> file = header(0, 1, 96);
        append(file, track(bytes({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00})));
        return file;
    }();
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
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

}  // namespace
}  // namespace gorak::host
