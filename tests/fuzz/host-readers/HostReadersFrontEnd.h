#pragma once
// The front end of gorak-host's readers: what the tool does with its inputs before any plug-in
// is involved, played in-process. A MIDI file (written from the input byte for byte, or built
// from pieces repeated up to a million times, so that a small input can stand for a file of
// megabytes with hundreds of thousands of events) is read from a regular file, a file far larger
// than it holds (sparse), a pipe, /dev/zero, /dev/urandom, /dev/null or a folder; then what the
// midi command does with it (the summary) and what the render command does before the plug-in
// plays (the tempo map, the length and its cap, a part of the song, the schedule of events, the
// transport's event lists and time records block by block). Or a command line of render's
// options, numbers and note strings, read as render reads it, a note string then played through
// the same transport.
//
// The limits of its row in tests/fuzz/FrontEnds.cpp make a slow path (time that grows faster
// than the input) or a blow-up (memory far beyond the input) a finding; std::bad_alloc, which
// gorak-host does not catch, is one too.

#include "tests/fuzz/FrontEnd.h"
#include "tests/fuzz/ParentWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gorak::host {
struct MidiFile;
}

namespace gorak::fuzz {

class HostReadersFrontEnd final : public FrontEnd {
public:
    static std::unique_ptr<FrontEnd> create(const std::string& target, ParentWindow* window, std::string& error);
    explicit HostReadersFrontEnd(std::string folder);
    ~HostReadersFrontEnd() override;

private:
    void beginLife() override {}
    void endLife() override {}
    void request(uint8_t choice) override;

    void fileFromPieces();
    void fileAsItStands();
    void fileInAPlace();
    void commandLine();

    std::vector<uint8_t> piecedFile();
    void readBytes(const std::vector<uint8_t>& bytes);
    void readFile(const std::string& path);
    /// What midi and render do with a file that was read: the summary, then the transport.
    void useFile(const host::MidiFile& file);
    /// What render does before the plug-in plays, with a sample rate, a block size, a default
    /// tempo, a tail and a part of the song from the input.
    void playThroughTheTransport(const host::MidiFile& file, bool fromAFile);

    std::string folder;  // a private temporary folder for the files and pipes it reads
};

}  // namespace gorak::fuzz
