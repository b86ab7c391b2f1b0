#pragma once
// The editor's source of random integers from 0 to 32767, the same on every platform. Never
// seeded: each editor starts from the same state.

#include <cstdint>
#include <functional>

namespace gorak {

/// Yields one integer from 0 to 32767 per call.
using RandomFunction = std::function<int32_t()>;

constexpr int32_t kRandomMax = 32767;

/// The classic linear congruential generator, returning bits 16 to 30 of its state.
class RandomSource {
public:
    int32_t next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state = 1;
};

}  // namespace gorak
