#pragma once
// The current program's number and name as the audio thread last saw them, for a reader on
// another thread (the host's state save, which may run beside run). One writer: it publishes
// under a sequence count, and a reader copies until it saw no write in between. Only atomics
// are touched on both sides; the writer never waits.

#include "plugin/SynthProgram.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace gorak::lv2 {

class PublishedProgram {
public:
    /// Audio thread. A name longer than the field is cut to it.
    void publish(int32_t program, const char* name)
    {
        char text[kProgramNameFieldSize]{};
        std::memcpy(text, name, strnlen(name, sizeof text - 1));
        uint64_t words[kWords];
        std::memcpy(words, text, sizeof words);
        // The odd count goes before the data (each data store releases it), the even one after.
        const uint32_t count = sequence.load(std::memory_order_relaxed);
        sequence.store(count + 1, std::memory_order_relaxed);
        programNumber.store(program, std::memory_order_release);
        for (size_t i = 0; i < kWords; ++i)
            nameWords[i].store(words[i], std::memory_order_release);
        sequence.store(count + 2, std::memory_order_release);
    }

    /// Any thread: the last published program and name.
    void read(int32_t& program, char (&name)[kProgramNameFieldSize]) const
    {
        uint64_t words[kWords];
        for (;;) {
            // A data load that sees a newer write also sees the odd count behind it.
            const uint32_t before = sequence.load(std::memory_order_acquire);
            program = programNumber.load(std::memory_order_acquire);
            for (size_t i = 0; i < kWords; ++i)
                words[i] = nameWords[i].load(std::memory_order_acquire);
            if ((before & 1u) == 0 && sequence.load(std::memory_order_relaxed) == before)
                break;
        }
        std::memcpy(name, words, sizeof name);
        name[kProgramNameFieldSize - 1] = '\0';
    }

private:
    static constexpr size_t kWords = kProgramNameFieldSize / sizeof(uint64_t);
    std::atomic<uint32_t> sequence{0};
    std::atomic<int32_t> programNumber{0};
    std::atomic<uint64_t> nameWords[kWords]{};
};

}  // namespace gorak::lv2
