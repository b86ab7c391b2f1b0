#include "tools/host/MidiFile.h"

#include "tools/host/ReadableUnits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace gorak::host {

namespace {

constexpr uint32_t kHeaderChunk = 0x4D546864;  // MThd
constexpr uint32_t kTrackChunk = 0x4D54726B;  // MTrk
constexpr uint8_t kMetaEvent = 0xFF;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kSysex = 0xF0;
constexpr uint8_t kSysexContinuation = 0xF7;

/// Time-code files count in frames and sub-frames, not beats; they are placed on a 120 BPM grid.
constexpr double kTimeCodeBeatsPerMinute = 120.0;

/// A cursor over the file's bytes that never reads past the end of its range, and knows where
/// in the file it is.
struct ByteReader {
    const uint8_t* start;  // the file's first byte
    const uint8_t* position;
    const uint8_t* end;

    size_t offset() const { return static_cast<size_t>(position - start); }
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

std::string where(int track, size_t offset)
{
    return "track " + std::to_string(track) + " at byte " + std::to_string(offset) + ": ";
}

bool readTrack(ByteReader track, int number, std::vector<TrackEvent>& events, std::string& name,
               uint64_t& endTick, std::string& error)
{
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    while (track.has(1)) {
        const size_t eventOffset = track.offset();
        uint32_t delta = 0;
        uint8_t first = 0;
        if (!track.readVariableLength(delta)) {
            error = where(number, eventOffset) + (track.has(1) ? "a delta time longer than four bytes"
                                                               : "the track ends inside a delta time");
            return false;
        }
        const size_t statusOffset = track.offset();
        if (!track.readByte(first)) {
            error = where(number, statusOffset) + "the track ends after a delta time";
            return false;
        }
        tick += delta;
        endTick = tick;
        if (first == kMetaEvent) {
            uint8_t type = 0;
            uint32_t length = 0;
            if (!track.readByte(type) || !track.readVariableLength(length) || !track.has(length)) {
                error = where(number, statusOffset) + "a meta event runs past the end of its track";
                return false;
            }
            if (type == kMetaTempo && length == 3) {
                uint32_t microsecondsPerBeat = 0;
                track.readBigEndian(3, microsecondsPerBeat);
                if (microsecondsPerBeat > 0)
                    events.push_back(TrackEvent{tick, {}, true, 60.0e6 / microsecondsPerBeat});
            } else {
                if (type == kMetaTrackName && name.empty())
                    name.assign(reinterpret_cast<const char*>(track.position), length);
                track.skip(length);
            }
            // Running status goes on across meta events: files often rely on it.
            if (type == kMetaEndOfTrack)
                return true;
            continue;
        }
        if (first == kSysex || first == kSysexContinuation) {
            uint32_t length = 0;
            if (!track.readVariableLength(length) || !track.skip(length)) {
                error = where(number, statusOffset) + "a system-exclusive message runs past the end of its track";
                return false;
            }
            continue;  // and across system-exclusive messages
        }
        MidiMessage message;
        message.track = number;
        int dataIndex = 1;
        if (first & 0x80) {
            if (first > kSysex) {
                char text[64];
                std::snprintf(text, sizeof text, "a system message (0x%02X) without length inside a track", first);
                error = where(number, statusOffset) + text;
                return false;
            }
            runningStatus = first;
        } else {
            if (runningStatus == 0) {
                error = where(number, statusOffset) + "a data byte where a status byte belongs";
                return false;
            }
            message.bytes[1] = first;
            dataIndex = 2;
        }
        message.bytes[0] = runningStatus;
        for (; dataIndex <= dataByteCount(runningStatus); ++dataIndex) {
            if (!track.readByte(message.bytes[dataIndex])) {
                error = where(number, statusOffset) + "the track ends inside a channel message";
                return false;
            }
        }
        events.push_back(TrackEvent{tick, message, false, 0.0});
    }
    return true;
}

/// The whole file, or a refusal: a file past the limit is refused from its size before any of
/// it is read; a stream that is not a regular file (a pipe, /dev/zero) is read up to one byte
/// past the limit, so an endless one ends too.
bool readMidiBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string limitText = std::to_string(kMidiFileByteLimit >> 20) + " MiB";
#if defined(_WIN32)
    struct _stat64 status {};
    if (_stat64(path.c_str(), &status) != 0) {
#else
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
#endif
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = "cannot read " + path + ": it is a directory, not a MIDI file";
        return false;
    }
    const bool regular = S_ISREG(status.st_mode);
    if (regular && static_cast<uint64_t>(status.st_size) > kMidiFileByteLimit) {
        error = path + " holds " + byteCountText(static_cast<uint64_t>(status.st_size)) + ": MIDI files are read up to "
                + limitText + " (a long song is some tens of kilobytes)";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (regular)
        bytes.reserve(static_cast<size_t>(status.st_size));
    uint8_t buffer[65536];
    size_t count = 0;
    while (bytes.size() <= kMidiFileByteLimit && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    const bool readFailed = std::ferror(file) != 0;
    const int number = errno;
    std::fclose(file);
    if (readFailed) {
        error = "cannot read " + path + ": " + std::strerror(number);
        return false;
    }
    if (bytes.size() > kMidiFileByteLimit) {
        error = path + (regular ? " grew past " : " is a stream that goes on past ") + limitText
                + ": MIDI files are read up to " + limitText;
        return false;
    }
    return true;
}

}  // namespace

double MidiFile::lastMessageBeat() const
{
    return sequence.messages.empty() ? 0.0 : sequence.messages.back().beat;
}

double MidiFile::endBeat() const
{
    double end = lastMessageBeat();
    for (const MidiTrack& track : tracks)
        end = std::max(end, track.endBeat);
    return end;
}

bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiFile& midi, std::string& error)
{
    midi = MidiFile{};
    ByteReader file{bytes.data(), bytes.data(), bytes.data() + bytes.size()};
    uint32_t chunkId = 0;
    uint32_t headerLength = 0;
    uint32_t format = 0;
    uint32_t trackCount = 0;
    uint32_t division = 0;
    if (!file.readBigEndian(4, chunkId) || chunkId != kHeaderChunk) {
        error = "not a standard MIDI file (no MThd header at byte 0)";
        return false;
    }
    if (!file.readBigEndian(4, headerLength) || headerLength < 6 || !file.readBigEndian(2, format)
        || !file.readBigEndian(2, trackCount) || !file.readBigEndian(2, division) || !file.skip(headerLength - 6)) {
        error = "the header at byte 0 is cut short or smaller than 6 bytes";
        return false;
    }
    if (format > 1) {
        error = "MIDI file format " + std::to_string(format) + " (only 0 and 1 are read)";
        return false;
    }
    if (division == 0) {
        error = "the header's time division is 0";
        return false;
    }
    midi.format = static_cast<int>(format);
    midi.announcedTracks = static_cast<int>(trackCount);
    if (trackCount == 0)
        midi.warnings.push_back("the header announces no tracks");

    std::vector<TrackEvent> events;
    std::vector<uint64_t> endTicks;
    while (midi.tracks.size() < trackCount && file.has(1)) {
        const size_t chunkOffset = file.offset();
        const int number = static_cast<int>(midi.tracks.size()) + 1;
        uint32_t length = 0;
        if (!file.readBigEndian(4, chunkId) || !file.readBigEndian(4, length) || !file.has(length)) {
            error = where(number, chunkOffset) + "a chunk runs past the end of the file";
            return false;
        }
        ByteReader chunk{file.start, file.position, file.position + length};
        file.skip(length);
        if (chunkId != kTrackChunk)
            continue;  // chunks of other kinds are skipped, as the format asks
        MidiTrack track;
        track.number = number;
        track.byteOffset = chunkOffset;
        uint64_t endTick = 0;
        if (!readTrack(chunk, number, events, track.name, endTick, error))
            return false;
        midi.tracks.push_back(track);
        endTicks.push_back(endTick);
    }
    // Whatever follows the announced tracks is not read; another track chunk there is worth a word.
    if (uint32_t nextId = 0; ByteReader{file}.readBigEndian(4, nextId) && nextId == kTrackChunk)
        midi.warnings.push_back(where(static_cast<int>(midi.tracks.size()) + 1, file.offset())
                                + "a track chunk after the " + std::to_string(trackCount)
                                + " the header announces; it is ignored");
    if (trackCount > 0 && midi.tracks.size() < trackCount)
        midi.warnings.push_back("the header announces " + std::to_string(trackCount) + " tracks, the file ends at byte "
                                + std::to_string(bytes.size()) + " before track "
                                + std::to_string(midi.tracks.size() + 1));
    if (trackCount > 0 && midi.tracks.empty())
        midi.warnings.push_back("the file holds no track");
    // Tracks were read one after the other: merge them by time, earlier tracks first at equal times.
    std::stable_sort(events.begin(), events.end(),
                     [](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });

    const bool timeCode = (division & 0x8000) != 0;
    double beatsPerTick = 0.0;
    if (timeCode) {
        const int framesPerSecond = -static_cast<int8_t>(division >> 8);
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        if (framesPerSecond <= 0 || ticksPerFrame == 0) {
            error = "the header's time-code division is not usable";
            return false;
        }
        beatsPerTick = kTimeCodeBeatsPerMinute / 60.0 / (framesPerSecond * ticksPerFrame);
        midi.sequence.tempoChanges.push_back(TempoChange{0.0, kTimeCodeBeatsPerMinute});
    } else {
        midi.ticksPerBeat = static_cast<int>(division);
        beatsPerTick = 1.0 / division;
    }
    for (size_t i = 0; i < midi.tracks.size(); ++i)
        midi.tracks[i].endBeat = static_cast<double>(endTicks[i]) * beatsPerTick;
    for (const TrackEvent& event : events) {
        const double beat = static_cast<double>(event.tick) * beatsPerTick;
        if (!event.isTempo) {
            MidiMessage message = event.message;
            message.beat = beat;
            midi.sequence.messages.push_back(message);
        } else if (!timeCode) {
            midi.sequence.tempoChanges.push_back(TempoChange{beat, event.beatsPerMinute});
        }
    }
    return true;
}

bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiSequence& sequence, std::string& error)
{
    MidiFile midi;
    const bool parsed = parseMidiFile(bytes, midi, error);
    sequence = parsed ? midi.sequence : MidiSequence{};
    return parsed;
}

bool readMidiFile(const std::string& path, MidiFile& midi, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readMidiBytes(path, bytes, error))
        return false;
    if (!parseMidiFile(bytes, midi, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace gorak::host
