#pragma once
// The front end of gorak-host's readers: what the tool does with its inputs before any plug-in
// is involved, played in-process. A MIDI file (written from the input byte for byte, or built
// from pieces repeated up to a million times, so that a small input can stand for a file of
// megabytes with hundreds of thousands of events) is read from a regular file, a file far larger
// than it holds (sparse), a pipe, /dev/zero, /dev/urandom, /dev/null or a folder, by the midi
// command (its summary) or by render's plan (the command line, the file, the length and its cap,
// a part of the song, a program, the schedule of events) and its transport (each block's event
// list and time record). Or a command line of render's options, numbers, note strings and other
// words, planned as render plans it.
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
    bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
    /// The bytes as a regular file, read as readFile reads it.
    void readFileOf(const std::vector<uint8_t>& bytes);
    /// What the midi command does with the file, or what render does with it before a plug-in
    /// plays, as the input chooses.
    void readFile(const std::string& path);
    /// render's plan of these words (everything it checks and reads before loading a plug-in),
    /// then its transport walked block by block.
    void plan(const std::vector<std::string>& words);

    std::string folder;  // a private temporary folder for the files and pipes it reads
};

}  // namespace gorak::fuzz
