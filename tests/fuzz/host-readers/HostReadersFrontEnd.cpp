/*
 * Feeds the MIDI file reader and the render planner of the host tool with files and command lines
 * drawn from the input, without loading a plug-in. A request byte picks one of four ways in. Three
 * of them make or name a file and hand it to readFile, which either summarises it or turns it into
 * the words of a render command; those words and the ones commandLine builds meet in plan, which
 * walks the planned transport block by block. A refusal is only noted, while a broken result is a
 * fault. The requests share one temporary folder and one input, so the order of draws decides what
 * an input means.
 */
#include "tests/fuzz/host-readers/HostReadersFrontEnd.h"

#include "tools/host/MidiFile.h"
#include "tools/host/MidiSummary.h"
#include "tools/host/RenderPlan.h"
#include "tools/host/TempoMap.h"
#include "tools/host/VstEventList.h"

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

/// The transport is walked through an hour of blocks at most (render's cap on a length taken from
/// the input); a longer --seconds asks for a long render, not for a slow reader.
constexpr double kLongestWalkSeconds = 3600.0;

/// The options of render, long and short, as a user types them (and a few it does not know).
const char* const kOptionWords[] = {
    "--out", "--midi", "--notes", "--program", "--param", "--sr", "--block", "--tempo", "--seconds", "--tail",
    "--accumulate", "--channel", "--track", "--transpose", "--format", "--list-programs", "--keep-program-changes",
    "--quiet", "--verbose", "-o", "-p", "-q", "-v", "--", "--trak", "--help", "-x", "--out=x.wav",
};

// Numbers at and past the edges a parser meets: 1e309 is too large for a double and 1e-400 too
// small, 9223372036854775808 is one more than a signed 64-bit integer holds, and others are empty,
// hexadecimal, signed or padded with spaces.
const char* const kNumberWords[] = {
    "0", "-1", "1", "44100", "768000", "1000", "999", "1e309", "-1e309", "nan", "inf", "-inf", "0x10", "1.5",
    "99999999999999999999", "", " 5", "5 ", "+3", "-0", "1e-400", "120", "86400", "86401", "3600", "1048576", "16",
    "17", "65535", "65536", "-127", "128", "2e9", "9223372036854775808",
};

// Plausible note strings, alone and in lists split by commas or spaces, beside ones with fields
// missing, added, empty, huge or not a number. commandLine draws each word on its own, so one of
// these may follow any option or none.
const char* const kNoteWords[] = {
    "C4:0:1", "A-1:0:1", "G9:0:1", "G#9:0:1", "Cb-1:0:1", "60:0:1e300", "60:1e300:1", "60:0:1@127", "60:0:1@0",
    "60:0:1@128", "127:0:0.0000001", "x:0:1", "60:0:1:2", "60:0:1@1@2", "60:-0:1", "60:nan:1", "60::1", ":::",
    "C4:0:1,D4:0.5:1,E4:1:1", "60:0:4 62:0:4 64:0:4", "Bb3:3599:1",
};

/// Other words: a plug-in, outputs of several kinds, inputs that are not MIDI files.
const char* const kOtherWords[] = {
    "Gorak.so", "x.wav", "x.WAV", "x.rf64", "x.flac", "x.mp3", "-", "/dev/null", "/dev/zero", "song.mid",
    "Cat Bass", "float", "pcm24", "pcm16", "P=0.5", "CUTOFF12=0.25", "=1", "P=", "/", "",
};

// The table's length comes from its type, so a table can grow without other edits. A byte wraps
// round it: with 34 number words, byte 35 gives word 1, "-1". Adding a word therefore changes what
// a stored input selects.
template <typename T, size_t N>
const char* wordOf(const T (&words)[N], uint8_t b)
{
    return words[b % N];
}

/// A word as argv can hold it: without zero bytes.
std::string withoutZeros(std::string text)
{
    // A program argument ends at its first zero byte, so a word holding one could not arrive from
    // a shell. A space in its place keeps the word's length.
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
    // mkdtemp writes the folder's final name over the six X characters, so the string must be
    // writable and is the real path afterwards. Each front end gets a folder of its own, which
    // lets the fixed file names below be used without clashes between processes.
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

// The error code overload is used because a file system exception leaving a destructor would end
// the program. It also clears away files left behind by a request that returned early.
HostReadersFrontEnd::~HostReadersFrontEnd()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Four of the eight slots are filled and the rest are null, so choices such as 5 or 12 (12 & 7 is
// 4) do nothing. The position in the table is the meaning of the input byte: moving an entry
// changes what stored inputs do.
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
    // MIDI files hold their numbers with the highest byte first, whatever the machine's own order.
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
    // Header bytes from 200 to 223 lengthen the header by 0 to 3 bytes: 201 declares a length of 7
    // and adds one zero after the division. The declared length stays true, so a reader has to
    // skip by it and not assume 6.
    if (header < 224) {
        static constexpr uint16_t kDivisions[] = {96, 480, 1, 24, 960, 0x7FFF, 192, 384};
        appendTag("MThd");
        const uint32_t extra = header >= 200 ? header % 4 : 0;
        append32(6 + extra);
        file.push_back(0);
        // The low two bits 0, 1, 2 and 3 give the formats 0, 1, 0 and 2.
        file.push_back((header & 3) == 3 ? 2 : (header & 1));
        file.push_back(0);
        // The declared track count is drawn apart from the number of chunks written below, so the
        // two may disagree in either direction.
        file.push_back(in().byte());
        const uint8_t d = in().byte();
        // Below 128 the table decides, and from 128 to 191 any 16 bits do. From 192 on it is a
        // time code division: the high byte is a negated frame rate from 24 to 30, so d = 196
        // gives -24, or 0xE8, and the low byte is the ticks per frame.
        uint16_t division = kDivisions[d % 8];
        if (d >= 192)
            division = static_cast<uint16_t>(0x8000 | (static_cast<uint8_t>(-(24 + d % 7)) << 8) | in().byte());
        else if (d >= 128)
            division = in().bits16();
        file.push_back(static_cast<uint8_t>(division >> 8));
        file.push_back(static_cast<uint8_t>(division));
        file.insert(file.end(), extra, 0);
    } else {
        // Fourteen bytes are the size of an ordinary header, tag and length included, so the
        // tracks start where a reader might still look for them.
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
        // The place is kept as an index, since the vector may move its bytes as it grows. The
        // length is written over these four zeros once the chunk is complete.
        const size_t lengthAt = file.size();
        append32(0);
        for (;;) {
            const uint8_t p = in().byte();
            if (p == 0 || in().exhausted())
                break;
            // The repeat count has four ranges: p itself below 128, then hundreds (p = 130 and a
            // byte of 5 give 305), then multiples of 16 plus one, up to 1048561, and from 250 a
            // single copy. Few input bytes can thus make a large file.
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
            // Only whole copies that fit under the cap are added: with 100 bytes left and a piece
            // of 32, three. Chunk tags and lengths are added without looking at the cap, so the
            // size can pass it; without the min the unsigned subtraction would then wrap to a huge
            // room.
            const size_t room = (kLargestPiecedFile - std::min(file.size(), kLargestPiecedFile)) / length;
            for (uint32_t r = 0; r < count && r < room; ++r)
                file.insert(file.end(), piece, piece + length);
        }
        // The chunk's length: mostly the truth, else a lie.
        const auto honest = static_cast<uint32_t>(file.size() - lengthAt - 4);
        const uint8_t l = in().byte();
        // For an empty chunk honest - 1 wraps to 0xFFFFFFFF. The last entry is the true length, so
        // l = 245 (245 % 6 is 5) tells no lie after all.
        const uint32_t kLies[] = {0, honest + 1, honest - 1, 0xFFFFFFFFu, honest * 2, honest};
        const uint32_t length = l >= 240 ? kLies[l % 6] : honest;
        for (int i = 0; i < 4; ++i)
            file[lengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    return file;
}

void HostReadersFrontEnd::fileFromPieces()
{
    // The file's bytes are drawn first; readFile then draws its options from what is left of the
    // input.
    const std::vector<uint8_t> bytes = piecedFile();
    note("a MIDI file of %zu bytes built from pieces", bytes.size());
    readFileOf(bytes);
}

void HostReadersFrontEnd::fileAsItStands()
{
    // This takes the whole rest of the input, so nothing is left for the options readFile draws or
    // for a later request.
    std::vector<uint8_t> bytes;
    while (!in().exhausted())
        bytes.push_back(in().byte());
    note("a MIDI file of %zu bytes as the input has it", bytes.size());
    readFileOf(bytes);
}

bool HostReadersFrontEnd::writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        fault("cannot write " + path);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. It
    // also writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(file) != 0 || !written) {
        fault("cannot write " + path);
        return false;
    }
    return true;
}

void HostReadersFrontEnd::readFileOf(const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/input.mid";
    if (writeFile(path, bytes))
        readFile(path);
    std::remove(path.c_str());
}

void HostReadersFrontEnd::fileInAPlace()
{
    static const char* const kPlaces[] = {"a regular file", "a file far larger than it holds", "a pipe",
                                          "/dev/zero", "/dev/urandom", "/dev/null", "a folder", "nowhere"};
    const uint32_t place = in().below(8);
    // Drawn for every place, though only the oversized file uses it, so that the bytes after it
    // build the same file wherever it is put.
    const uint8_t sizeChoice = in().byte();
    const std::vector<uint8_t> bytes = piecedFile();
    note("a MIDI file of %zu bytes in %s", bytes.size(), kPlaces[place]);
    switch (place) {
    case 0:
        readFileOf(bytes);
        break;
    case 1: {
        // Holes, which take no room on the disk: 64 MiB and a byte, 1 GiB, 5 GiB, 1 TiB.
        static constexpr off_t kSizes[] = {(off_t{64} << 20) + 1, off_t{1} << 30, off_t{5} << 30, off_t{1} << 40};
        const std::string path = folder + "/input.mid";
        if (!writeFile(path, bytes))
            return;
        // The pieces stay far below the smallest of these sizes, so truncate here extends the file
        // and never cuts it. A file system that cannot hold such a size is noted and is no fault.
        if (truncate(path.c_str(), kSizes[sizeChoice % 4]) == 0)
            readFile(path);
        else
            note("the file cannot be made that large here");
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
            // This open waits until someone opens the pipe for reading, which is why the writer
            // needs its own thread: on the reader's thread it would wait for ever.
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
            // Set on every way out, a failed open included, because the loop below runs until it
            // is true.
            written = true;
        });
        readFile(pipe);
        // A reader that never opened the pipe, or left before its end, leaves the writer waiting:
        // readers that come and go let it open, and its writes then fail.
        while (!written) {
            // Without O_NONBLOCK this open would wait for a writer, and would hang if the writer
            // had finished just after the check of the flag.
            const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            if (reader >= 0)
                close(reader);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        writer.join();
        // mkfifo fails on a name that exists, so the next pipe request needs this one gone.
        std::remove(pipe.c_str());
        break;
    }
    case 3:
        // This device has no end, so the call returns only if the reader stops of its own accord.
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
    // What the midi command does with the file, or what render does with it before a plug-in
    // plays: a sample rate, a block size, a tail, a part of the song and a program of any kind.
    const uint8_t command = in().byte();
    // The lowest bit chooses between the two commands, and the next two choose the tempo given to
    // the summary.
    if ((command & 1) != 0) {
        static constexpr double kTempos[] = {120.0, 1.0, 1000.0, 60.0};
        host::MidiFile file;
        std::string error;
        if (!host::readMidiFile(path, file, error)) {
            note("midi refuses: %s", error.c_str());
            return;
        }
        const host::MidiSummary summary = host::summarizeMidiFile(file, kTempos[(command >> 1) % 4]);
        note("midi: %zu tracks, %zu messages, %zu tempo changes, %zu warnings", file.tracks.size(),
             file.sequence.messages.size(), file.sequence.tempoChanges.size(), file.warnings.size());
        if (!std::isfinite(summary.endSeconds) || !std::isfinite(summary.lastEventSeconds))
            fault("the summary's length is not finite");
        return;
    }
    static const char* const kRates[] = {"44100", "48000", "96000", "8000"};
    static const char* const kBlocks[] = {"512", "4096", "1024", "64"};
    static const char* const kTails[] = {"2", "0", "3600", "0.5"};
    const uint8_t options = in().byte();
    const uint8_t part = in().byte();
    // The option bits are split up: two each for rate, block and tail, then one for a program and
    // one for keeping program changes. The part byte serves both as switches and as values: 0x83
    // gives channel 4, track 1 and a transposition, and program 61 if that is asked for.
    std::vector<std::string> words = {"Gorak.so", "--out", folder + "/out.wav", "--midi", path,
                                      "--sr", kRates[options % 4], "--block", kBlocks[(options >> 2) % 4],
                                      "--tail", kTails[(options >> 4) % 4]};
    if ((part & 1) != 0)
        words.insert(words.end(), {"--channel", std::to_string(1 + part % 16)});
    if ((part & 2) != 0)
        words.insert(words.end(), {"--track", std::to_string(1 + (part >> 2) % 8)});
    if ((part & 0x80) != 0)
        words.insert(words.end(), {"--transpose", std::to_string(static_cast<int8_t>(in().byte()) % 128)});
    if ((options & 0x40) != 0)
        words.insert(words.end(), {"--program", std::to_string(part % 70)});
    if ((options & 0x80) != 0)
        words.emplace_back("--keep-program-changes");
    plan(words);
}

// -- render before the plug-in ------------------------------------------------------------------

void HostReadersFrontEnd::plan(const std::vector<std::string>& words)
{
    host::RenderPlan plan;
    host::PlanFailure failure;
    if (!host::planRender(words, plan, failure)) {
        note("render refuses (%d): %s", failure.status, failure.message.c_str());
        return;
    }
    note("render plans %lld frames at %u Hz, %zu events, %zu warnings", static_cast<long long>(plan.totalFrames),
         plan.sampleRate, plan.events.size(), plan.warnings.size());
    if (plan.listPrograms)
        return;
    // The transport: each block's event list and time record, as the plug-in would get them.
    const int32_t blockFrames = plan.settings.blockSize;
    // At 44100 Hz the walk covers at most 158760000 frames.
    const int64_t walked = std::min<int64_t>(plan.totalFrames,
                                             static_cast<int64_t>(kLongestWalkSeconds * plan.sampleRate));
    host::BlockEventList list(host::largestBlockEventCount(plan.events, blockFrames));
    // The position in the event list is carried from block to block, so the blocks must be filled
    // in order, and its final value shows whether every event was listed.
    size_t next = 0;
    vst::VstTimeInfo time{};
    for (int64_t position = 0; position < walked; position += blockFrames) {
        // The last block is shortened to the plan's end: 1000 frames in blocks of 512 give 512 and
        // 488.
        const auto frames = static_cast<int32_t>(std::min<int64_t>(blockFrames, plan.totalFrames - position));
        list.fill(plan.events, next, position, frames);
        host::fillTimeInfo(time, plan.tempo, position, plan.sampleRate);
        // Written as a negated comparison so that a tempo that is not a number fails too.
        if (!std::isfinite(time.ppqPos) || !(time.tempo > 0.0)) {
            fault("the time record at frame " + std::to_string(position) + " holds a position of "
                  + std::to_string(time.ppqPos) + " beats at " + std::to_string(time.tempo) + " BPM");
            return;
        }
    }
    // A walk cut short at the hour may rightly leave later events unlisted, so the count is
    // checked only when the whole plan was walked.
    if (walked == plan.totalFrames && next != plan.events.size())
        fault("the transport listed " + std::to_string(next) + " of " + std::to_string(plan.events.size()) + " events");
}

// -- The command line -----------------------------------------------------------------------------

void HostReadersFrontEnd::commandLine()
{
    std::vector<std::string> words;
    const uint32_t count = in().below(16);
    for (uint32_t w = 0; w < count; ++w) {
        const uint8_t kind = in().byte();
        if (kind < 96) {
            words.emplace_back(wordOf(kOptionWords, kind));
        } else if (kind < 112) {
            // Kinds 96 to 111 reach the option words from index 12 on: 96 with a number byte of 2
            // gives "--track=1".
            words.push_back(std::string(wordOf(kOptionWords, kind)) + "=" + wordOf(kNumberWords, in().byte()));
        } else if (kind < 160) {
            words.emplace_back(wordOf(kNumberWords, in().byte()));
        } else if (kind < 200) {
            // Note strings: known ones, and many notes at once.
            std::string notes = wordOf(kNoteWords, in().byte());
            const uint8_t repeat = in().byte();
            // Repeat bytes from 200 give 1000 to 56000 copies, to try the planner on very long
            // note lists.
            const uint32_t times = repeat < 200 ? 1 : (repeat - 199u) * 1000u;
            const std::string one = notes;
            for (uint32_t i = 1; i < times; ++i)
                notes += " " + one;
            words.push_back(notes);
        } else if (kind < 224) {
            words.emplace_back(wordOf(kOtherWords, in().byte()));
        } else {
            std::string text;
            const uint32_t length = in().below(24);
            for (uint32_t i = 0; i < length; ++i)
                text.push_back(static_cast<char>(in().byte()));
            words.push_back(withoutZeros(text));
        }
    }
    note("a command line of %zu words", words.size());
    plan(words);
}

}  // namespace gorak::fuzz
