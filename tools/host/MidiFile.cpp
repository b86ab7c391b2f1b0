#include "tools/host/MidiFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace gorak::host {

namespace {

constexpr uint8_t kMetaEvent = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kSysex = 0xF0;
constexpr uint8_t kSysexContinuation = 0xF7;

/// Time-code files count in frames and sub-frames, not beats; they are placed on a 120 BPM grid.
constexpr double kTimeCodeBeatsPerMinute = 120.0;

/// A cursor over the file's bytes that never reads past the end of its range.
struct ByteReader {
    const uint8_t* position;
    const uint8_t* end;

    bool has(size_t count) const { return static_cast<size_t>(end - position) >= count; }

    bool readByte(uint8_t& byte)
    {
        if (!has(1))
            return false;
        byte = *position++;
        return true;
    }

    bool readBigEndian(int byteCount, uint32_t& value)
    {
        if (!has(static_cast<size_t>(byteCount)))
            return false;
        value = 0;
        for (int i = 0; i < byteCount; ++i)
            value = (value << 8) | *position++;
        return true;
    }

    /// A variable-length quantity: at most four bytes of seven bits each.
    bool readVariableLength(uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = 0;
            if (!readByte(byte))
                return false;
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }

    bool skip(size_t count)
    {
        if (!has(count))
            return false;
        position += count;
        return true;
    }
};

struct TrackEvent {
    uint64_t tick;
    MidiMessage message;
    bool isTempo;
    double beatsPerMinute;
};

/// Data bytes that follow a channel status byte.
int dataByteCount(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool readTrack(ByteReader track, std::vector<TrackEvent>& events, std::string& error)
{
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    while (track.has(1)) {
        uint32_t delta = 0;
        uint8_t first = 0;
        if (!track.readVariableLength(delta) || !track.readByte(first)) {
            error = "a track ends inside an event";
            return false;
        }
        tick += delta;
        if (first == kMetaEvent) {
            uint8_t type = 0;
            uint32_t length = 0;
            if (!track.readByte(type) || !track.readVariableLength(length) || !track.has(length)) {
                error = "a meta event runs past the end of its track";
                return false;
            }
            if (type == kMetaTempo && length == 3) {
                uint32_t microsecondsPerBeat = 0;
                track.readBigEndian(3, microsecondsPerBeat);
                if (microsecondsPerBeat > 0)
                    events.push_back(TrackEvent{tick, {}, true, 60.0e6 / microsecondsPerBeat});
            } else {
                track.skip(length);
            }
            runningStatus = 0;
            if (type == kMetaEndOfTrack)
                return true;
            continue;
        }
        if (first == kSysex || first == kSysexContinuation) {
            uint32_t length = 0;
            if (!track.readVariableLength(length) || !track.skip(length)) {
                error = "a system-exclusive message runs past the end of its track";
                return false;
            }
            runningStatus = 0;
            continue;
        }
        MidiMessage message;
        int dataIndex = 1;
        if (first & 0x80) {
            if (first > kSysex) {
                error = "a system message without length inside a track";
                return false;
            }
            runningStatus = first;
        } else {
            if (runningStatus == 0) {
                error = "a data byte where a status byte belongs";
                return false;
            }
            message.bytes[1] = first;
            dataIndex = 2;
        }
        message.bytes[0] = runningStatus;
        for (; dataIndex <= dataByteCount(runningStatus); ++dataIndex) {
            if (!track.readByte(message.bytes[dataIndex])) {
                error = "a track ends inside a channel message";
                return false;
            }
        }
        events.push_back(TrackEvent{tick, message, false, 0.0});
    }
    return true;
}

}  // namespace

bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiSequence& sequence, std::string& error)
{
    sequence = MidiSequence{};
    ByteReader file{bytes.data(), bytes.data() + bytes.size()};
    uint32_t chunkId = 0;
    uint32_t headerLength = 0;
    uint32_t format = 0;
    uint32_t trackCount = 0;
    uint32_t division = 0;
    if (!file.readBigEndian(4, chunkId) || chunkId != 0x4D546864 /* MThd */
        || !file.readBigEndian(4, headerLength) || headerLength < 6
        || !file.readBigEndian(2, format) || !file.readBigEndian(2, trackCount)
        || !file.readBigEndian(2, division) || !file.skip(headerLength - 6)) {
        error = "not a standard MIDI file";
        return false;
    }
    if (format > 1) {
        error = "MIDI file format " + std::to_string(format) + " (only 0 and 1 are read)";
        return false;
    }
    if (division == 0) {
        error = "the MIDI file's time division is 0";
        return false;
    }

    std::vector<TrackEvent> events;
    for (uint32_t track = 0; track < trackCount && file.has(1);) {
        uint32_t length = 0;
        if (!file.readBigEndian(4, chunkId) || !file.readBigEndian(4, length) || !file.has(length)) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        ByteReader chunk{file.position, file.position + length};
        file.skip(length);
        if (chunkId != 0x4D54726B /* MTrk */)
            continue;  // chunks of other kinds are skipped, as the format asks
        if (!readTrack(chunk, events, error))
            return false;
        ++track;
    }
    // Tracks were read one after the other: merge them by time, earlier tracks first at equal times.
    std::stable_sort(events.begin(), events.end(),
                     [](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });

    const bool timeCode = (division & 0x8000) != 0;
    double beatsPerTick = 0.0;
    if (timeCode) {
        const int framesPerSecond = -static_cast<int8_t>(division >> 8);
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        if (framesPerSecond <= 0 || ticksPerFrame == 0) {
            error = "the MIDI file's time-code division is not usable";
            return false;
        }
        beatsPerTick = kTimeCodeBeatsPerMinute / 60.0 / (framesPerSecond * ticksPerFrame);
        sequence.tempoChanges.push_back(TempoChange{0.0, kTimeCodeBeatsPerMinute});
    } else {
        beatsPerTick = 1.0 / division;
    }
    for (const TrackEvent& event : events) {
        const double beat = static_cast<double>(event.tick) * beatsPerTick;
        if (!event.isTempo) {
            MidiMessage message = event.message;
            message.beat = beat;
            sequence.messages.push_back(message);
        } else if (!timeCode) {
            sequence.tempoChanges.push_back(TempoChange{beat, event.beatsPerMinute});
        }
    }
    return true;
}

bool readMidiFile(const std::string& path, MidiSequence& sequence, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!parseMidiFile(bytes, sequence, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace gorak::host
