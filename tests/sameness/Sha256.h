#pragma once
// SHA-256 (FIPS 180-4), fed incrementally. The gate's fingerprints of rendered audio and meter
// calls; small enough to build for every platform the plug-in is built for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace gorak::sameness {

class Sha256 {
public:
    Sha256();

    void add(const void* data, size_t size);
    /// The digest as 64 lowercase hexadecimal digits. Ends the hash: add nothing afterwards.
    std::string finishHex();

private:
    void compress(const uint8_t* block);

    std::array<uint32_t, 8> state;
    std::array<uint8_t, 64> pending{};
    size_t pendingSize = 0;
    uint64_t totalBytes = 0;
};

}  // namespace gorak::sameness
