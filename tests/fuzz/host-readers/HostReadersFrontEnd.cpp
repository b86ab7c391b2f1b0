#include "tests/fuzz/host-readers/HostReadersFrontEnd.h"

#include "tools/host/CommandLine.h"
#include "tools/host/EventSchedule.h"
#include "tools/host/VstEventList.h"
#include "tools/host/MidiFile.h"
#include "tools/host/MidiSummary.h"
#include "tools/host/NoteString.h"
#include "tools/host/ParameterOptions.h"
#include "tools/host/PartSelection.h"
#include "tools/host/TempoMap.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <thread>

namespace gorak::fuzz {

namespace {

/// The largest file the pieces build, in bytes: a MIDI file of this size already holds millions
/// of events, and what the readers make of it stays far below the memory limit.
constexpr size_t kLargestPiecedFile = 8 << 20;

/// render's cap on a length taken from the input, and its default tail.
constexpr double kInputLengthCapSeconds = 3600.0;

/// render's options, as its command line knows them.
const std::vector<host::OptionSpec> kRenderOptions = {
    {"out", true},     {"midi", true},  {"notes", true},  {"program", true},    {"param", true},
    {"sr", true},      {"block", true}, {"tempo", true},  {"seconds", true},    {"tail", true},
    {"accumulate", false}, {"channel", true}, {"track", true}, {"transpose", true}, {"format", true}};

const char* const kNumberWords[] = {
    "0", "-1", "1", "44100", "768000", "1000", "999", "1e309", "-1e309", "nan", "inf", "-inf", "0x10", "1.5",
    "99999999999999999999", "", " 5", "5 ", "+3", "-0", "1e-400", "120", "86400", "86401", "3600", "1048576", "16",
    "17", "65535", "65536", "-127", "128", "2e9", "9223372036854775808",
};

const char* const kNoteWords[] = {
    "C4:0:1", "A-1:0:1", "G9:0:1", "G#9:0:1", "Cb-1:0:1", "60:0:1e300", "60:1e300:1", "60:0:1@127", "60:0:1@0",
    "60:0:1@128", "127:0:0.0000001", "x:0:1", "60:0:1:2", "60:0:1@1@2", "60:-0:1", "60:nan:1", "60::1", ":::",
    "C4:0:1,D4:0.5:1,E4:1:1", "60:0:4 62:0:4 64:0:4", "Bb3:3599:1",
};

/// A word as argv can hold it: without zero bytes.
std::string withoutZeros(std::string text)
{
    for (char& c : text) {
        if (c == '\0')
            c = ' ';
    }
    return text;
}

}  // namespace

std::unique_ptr<FrontEnd> HostReadersFrontEnd::create(const std::string& /*target*/, ParentWindow* /*window*/,
                                                      std::string& error)
{
    std::string folder = (std::filesystem::temp_directory_path() / "gorak-host-readers-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        error = "cannot make a temporary folder in " + std::filesystem::temp_directory_path().string();
        return nullptr;
    }
    // A pipe's reader may go before its writer is done.
    signal(SIGPIPE, SIG_IGN);
    return std::make_unique<HostReadersFrontEnd>(folder);
}

HostReadersFrontEnd::HostReadersFrontEnd(std::string temporaryFolder) : folder(std::move(temporaryFolder)) {}

HostReadersFrontEnd::~HostReadersFrontEnd()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void HostReadersFrontEnd::request(uint8_t choice)
{
    using Request = void (HostReadersFrontEnd::*)();
    static const Request kRequests[8] = {
        &HostReadersFrontEnd::fileFromPieces,
        &HostReadersFrontEnd::fileAsItStands,
        &HostReadersFrontEnd::fileInAPlace,
        &HostReadersFrontEnd::commandLine,
    };
    const Request chosen = kRequests[choice & 7];
    if (chosen == nullptr)
        return;
    try {
        (this->*chosen)();
    } catch (const std::bad_alloc&) {
        fault("std::bad_alloc: the readers asked for more memory than there is (gorak-host would end by "
              "SIGABRT)");
    }
}

// -- MIDI files ---------------------------------------------------------------------------------

std::vector<uint8_t> HostReadersFrontEnd::piecedFile()
{
    std::vector<uint8_t> file;
    auto append32 = [&file](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<uint8_t>(value >> shift));
    };
    auto appendTag = [&file](const char* tag) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(tag[i]));
    };
    // The header: mostly a proper one, with any track count and time division.
    const uint8_t header = in().byte();
    if (header < 224) {
        static constexpr uint16_t kDivisions[] = {96, 480, 1, 24, 960, 0x7FFF, 192, 384};
        appendTag("MThd");
        const uint32_t extra = header >= 200 ? header % 4 : 0;
        append32(6 + extra);
        file.push_back(0);
        file.push_back((header & 3) == 3 ? 2 : (header & 1));
        file.push_back(0);
        file.push_back(in().byte());
        const uint8_t d = in().byte();
        uint16_t division = kDivisions[d % 8];
        if (d >= 192)
            division = static_cast<uint16_t>(0x8000 | (static_cast<uint8_t>(-(24 + d % 7)) << 8) | in().byte());
        else if (d >= 128)
            division = in().bits16();
        file.push_back(static_cast<uint8_t>(division >> 8));
        file.push_back(static_cast<uint8_t>(division));
        file.insert(file.end(), extra, 0);
    } else {
        for (int i = 0; i < 14; ++i)
            file.push_back(in().byte());
    }
    // The tracks: chunks of pieces, each some bytes repeated up to a million times.
    const uint32_t tracks = in().byte() % 9;
    for (uint32_t t = 0; t < tracks && !in().exhausted(); ++t) {
        const uint8_t kind = in().byte();
        if (kind < 240)
            appendTag("MTrk");
        else
            appendTag("XFIH");
        const size_t lengthAt = file.size();
        append32(0);
        for (;;) {
            const uint8_t p = in().byte();
            if (p == 0 || in().exhausted())
                break;
            uint32_t count = p;
            if (p >= 250)
                count = 1;
            else if (p >= 192)
                count = (static_cast<uint32_t>(in().bits16()) << 4) + 1;
            else if (p >= 128)
                count = (p - 127u) * 100u + in().byte();
            const uint32_t length = 1 + in().byte() % 32;
            uint8_t piece[32];
            for (uint32_t i = 0; i < length; ++i)
                piece[i] = in().byte();
            const size_t room = (kLargestPiecedFile - std::min(file.size(), kLargestPiecedFile)) / length;
            for (uint32_t r = 0; r < count && r < room; ++r)
                file.insert(file.end(), piece, piece + length);
        }
        // The chunk's length: mostly the truth, else a lie.
        const auto honest = static_cast<uint32_t>(file.size() - lengthAt - 4);
        const uint8_t l = in().byte();
        const uint32_t kLies[] = {0, honest + 1, honest - 1, 0xFFFFFFFFu, honest * 2, honest};
        const uint32_t length = l >= 240 ? kLies[l % 6] : honest;
        for (int i = 0; i < 4; ++i)
            file[lengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    return file;
}

void HostReadersFrontEnd::fileFromPieces()
{
    const std::vector<uint8_t> bytes = piecedFile();
    note("a MIDI file of %zu bytes built from pieces", bytes.size());
    readBytes(bytes);
}

void HostReadersFrontEnd::fileAsItStands()
{
    std::vector<uint8_t> bytes;
    while (!in().exhausted())
        bytes.push_back(in().byte());
    note("a MIDI file of %zu bytes as the input has it", bytes.size());
    readBytes(bytes);
}

void HostReadersFrontEnd::readBytes(const std::vector<uint8_t>& bytes)
{
    host::MidiFile file;
    std::string error;
    if (!host::parseMidiFile(bytes, file, error)) {
        note("refused: %s", error.c_str());
        return;
    }
    useFile(file);
}

void HostReadersFrontEnd::fileInAPlace()
{
    static const char* const kPlaces[] = {"a regular file", "a file far larger than it holds", "a pipe",
                                          "/dev/zero", "/dev/urandom", "/dev/null", "a folder", "nowhere"};
    const uint32_t place = in().below(8);
    const uint8_t sizeChoice = in().byte();
    const std::vector<uint8_t> bytes = piecedFile();
    const std::string path = folder + "/input.mid";
    note("a MIDI file of %zu bytes in %s", bytes.size(), kPlaces[place]);
    switch (place) {
    case 0:
    case 1: {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            fault("cannot write " + path);
            return;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (place == 1) {
            // Holes, which take no room on the disk: 64 MiB and a byte, 1 GiB, 5 GiB, 1 TiB.
            static constexpr off_t kSizes[] = {(off_t{64} << 20) + 1, off_t{1} << 30, off_t{5} << 30, off_t{1} << 40};
            if (truncate(path.c_str(), kSizes[sizeChoice % 4]) != 0) {
                note("the file cannot be made that large here");
                return;
            }
        }
        readFile(path);
        std::remove(path.c_str());
        break;
    }
    case 2: {
        // A pipe, as from a shell's <(...): a writer that writes the file and closes.
        const std::string pipe = folder + "/input.pipe";
        if (mkfifo(pipe.c_str(), 0600) != 0) {
            fault("cannot make a pipe in " + folder);
            return;
        }
        std::atomic<bool> written{false};
        std::thread writer([&pipe, &bytes, &written] {
            const int end = open(pipe.c_str(), O_WRONLY);
            size_t done = 0;
            while (end >= 0 && done < bytes.size()) {
                const ssize_t count = write(end, bytes.data() + done, bytes.size() - done);
                if (count <= 0)
                    break;
                done += static_cast<size_t>(count);
            }
            if (end >= 0)
                close(end);
            written = true;
        });
        readFile(pipe);
        // A reader that never opened the pipe, or left before its end, leaves the writer waiting:
        // readers that come and go let it open, and its writes then fail.
        while (!written) {
            const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            if (reader >= 0)
                close(reader);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        writer.join();
        std::remove(pipe.c_str());
        break;
    }
    case 3:
        readFile("/dev/zero");
        break;
    case 4:
        readFile("/dev/urandom");
        break;
    case 5:
        readFile("/dev/null");
        break;
    case 6:
        readFile(folder);
        break;
    default:
        readFile(folder + "/nothing-here.mid");
        break;
    }
}

void HostReadersFrontEnd::readFile(const std::string& path)
{
    host::MidiFile file;
    std::string error;
    if (!host::readMidiFile(path, file, error)) {
        note("refused: %s", error.c_str());
        return;
    }
    useFile(file);
}

void HostReadersFrontEnd::useFile(const host::MidiFile& file)
{
    note("read: %zu tracks, %zu messages, %zu tempo changes, %zu warnings", file.tracks.size(),
         file.sequence.messages.size(), file.sequence.tempoChanges.size(), file.warnings.size());
    static constexpr double kTempos[] = {120.0, 1.0, 1000.0, 60.0};
    const host::MidiSummary summary = host::summarizeMidiFile(file, kTempos[in().byte() % 4]);
    if (!std::isfinite(summary.endSeconds) || !std::isfinite(summary.lastEventSeconds))
        fault("the summary's length is not finite");
    playThroughTheTransport(file, true);
}

// -- render before the plug-in ------------------------------------------------------------------

void HostReadersFrontEnd::playThroughTheTransport(const host::MidiFile& file, bool fromAFile)
{
    static constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 8000.0};
    static constexpr int32_t kBlocks[] = {512, 4096, 1024, 64};
    static constexpr double kTempos[] = {120.0, 1.0, 1000.0, 97.5};
    static constexpr double kTails[] = {2.0, 0.0, 3600.0, 0.5};
    const uint8_t choice = in().byte();
    const double sampleRate = kRates[choice % 4];
    const int32_t blockFrames = kBlocks[(choice >> 2) % 4];
    const double tempoWithoutFile = kTempos[(choice >> 4) % 4];
    const double tail = kTails[(choice >> 6) % 4];

    // The length comes from the whole input, as render takes it.
    const host::TempoMap tempo(file.sequence.tempoChanges, tempoWithoutFile);
    const double lastEvent = file.sequence.messages.empty() ? 0.0 : tempo.secondsAt(file.lastMessageBeat());
    const double seconds = lastEvent + tail;
    if (!(seconds <= kInputLengthCapSeconds)) {
        note("render refuses a length of %g s", seconds);
        return;
    }
    host::PartSelection part;
    if (fromAFile) {
        const uint8_t p = in().byte();
        if ((p & 1) != 0)
            part.channels.push_back(1 + p % 16);
        if ((p & 2) != 0)
            part.tracks.push_back(1 + (p >> 2) % 8);
        part.transpose = (p & 0x80) != 0 ? static_cast<int8_t>(in().byte()) % 128 : 0;
    }
    const host::PartResult chosen = host::selectPart(file.sequence, part);
    const auto totalFrames = static_cast<int64_t>(std::floor(seconds * sampleRate + 0.5));
    const std::vector<host::ScheduledEvent> events = host::scheduleEvents(chosen.sequence, tempo, sampleRate, totalFrames);
    // The transport: each block's event list and time record, as the plug-in would get them.
    host::BlockEventList list(host::largestBlockEventCount(events, blockFrames));
    size_t next = 0;
    int64_t listed = 0;
    vst::VstTimeInfo time{};
    for (int64_t position = 0; position < totalFrames; position += blockFrames) {
        const auto frames = static_cast<int32_t>(std::min<int64_t>(blockFrames, totalFrames - position));
        listed += list.fill(events, next, position, frames)->numEvents;
        host::fillTimeInfo(time, tempo, position, sampleRate);
        if (!std::isfinite(time.ppqPos) || !(time.tempo > 0.0)) {
            fault("the time record at frame " + std::to_string(position) + " holds a position of "
                  + std::to_string(time.ppqPos) + " beats at " + std::to_string(time.tempo) + " BPM");
            return;
        }
    }
    if (listed != static_cast<int64_t>(events.size()))
        fault("the transport listed " + std::to_string(listed) + " of " + std::to_string(events.size()) + " events");
    note("rendered before the plug-in: %lld frames at %g Hz in blocks of %d, %zu events", static_cast<long long>(totalFrames),
         sampleRate, blockFrames, events.size());
}

// -- The command line -----------------------------------------------------------------------------

void HostReadersFrontEnd::commandLine()
{
    std::vector<std::string> words;
    const uint32_t count = in().below(12);
    for (uint32_t w = 0; w < count; ++w) {
        const uint8_t kind = in().byte();
        if (kind < 96) {
            words.push_back(std::string("--") + kRenderOptions[kind % kRenderOptions.size()].name);
        } else if (kind < 112) {
            words.push_back(std::string("--") + kRenderOptions[kind % kRenderOptions.size()].name + "="
                            + kNumberWords[in().byte() % (sizeof kNumberWords / sizeof kNumberWords[0])]);
        } else if (kind < 160) {
            words.push_back(kNumberWords[in().byte() % (sizeof kNumberWords / sizeof kNumberWords[0])]);
        } else if (kind < 200) {
            // Note strings: known ones, and many notes at once.
            std::string notes = kNoteWords[in().byte() % (sizeof kNoteWords / sizeof kNoteWords[0])];
            const uint8_t repeat = in().byte();
            const uint32_t times = repeat < 200 ? 1 : (repeat - 199u) * 1000u;
            const std::string one = notes;
            for (uint32_t i = 1; i < times; ++i)
                notes += " " + one;
            words.push_back(notes);
        } else if (kind < 216) {
            words.push_back("P=" + std::string(kNumberWords[in().byte() % (sizeof kNumberWords / sizeof kNumberWords[0])]));
        } else {
            std::string text;
            const uint32_t length = in().below(24);
            for (uint32_t i = 0; i < length; ++i)
                text.push_back(static_cast<char>(in().byte()));
            words.push_back(withoutZeros(text));
        }
    }
    note("a command line of %zu words", words.size());
    host::CommandLine line;
    std::string error;
    if (!host::parseCommandLine(words, kRenderOptions, line, error)) {
        note("refused: %s", error.c_str());
        return;
    }
    int64_t sampleRate = 44100;
    int64_t blockSize = 512;
    int64_t program = -1;
    int64_t transpose = 0;
    double tempo = 120.0;
    double seconds = -1.0;
    double tail = 2.0;
    std::vector<host::ParameterSetting> parameters;
    if (!host::readInteger(line, "sr", 1000, 768000, sampleRate, error)
        || !host::readInteger(line, "block", 1, 1 << 20, blockSize, error)
        || !host::readInteger(line, "program", 0, 1 << 20, program, error)
        || !host::readInteger(line, "transpose", -127, 127, transpose, error)
        || !host::readNumber(line, "tempo", 1.0, 1000.0, tempo, error)
        || !host::readNumber(line, "seconds", 0.0, 24.0 * 3600.0, seconds, error)
        || !host::readNumber(line, "tail", 0.0, 3600.0, tail, error)
        || !host::readParameterOptions(line, parameters, error)) {
        note("refused: %s", error.c_str());
        return;
    }
    if (!line.has("notes"))
        return;
    host::MidiFile file;
    if (!host::parseNoteString(line.value("notes"), file.sequence, error)) {
        note("refused: %s", error.c_str());
        return;
    }
    note("notes: %zu messages", file.sequence.messages.size());
    playThroughTheTransport(file, false);
}

}  // namespace gorak::fuzz
