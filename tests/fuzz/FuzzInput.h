#pragma once
// The fuzz input read as a stream of choices. Reading past the end gives zeros, so every input,
// however short, is one complete plug-in life. Multi-byte values are read most significant byte
// first.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gorak::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}

    bool exhausted() const { return position >= size; }

    uint8_t byte() { return position < size ? data[position++] : 0; }

    uint16_t bits16()
    {
        const uint32_t high = byte();
        const uint32_t low = byte();
        return static_cast<uint16_t>((high << 8) | low);
    }

    uint32_t bits32()
    {
        const uint32_t high = bits16();
        const uint32_t low = bits16();
        return (high << 16) | low;
    }

    uint64_t bits64()
    {
        const uint64_t high = bits32();
        const uint64_t low = bits32();
        return (high << 32) | low;
    }

    float floatBits()
    {
        const uint32_t raw = bits32();
        float value;
        memcpy(&value, &raw, sizeof value);
        return value;
    }

    double doubleBits()
    {
        const uint64_t raw = bits64();
        double value;
        memcpy(&value, &raw, sizeof value);
        return value;
    }

    /// 0 to count - 1.
    uint32_t below(uint32_t count) { return count > 0 ? byte() % count : 0; }

    template <typename T, size_t N>
    const T& pick(const T (&choices)[N])
    {
        return choices[below(static_cast<uint32_t>(N))];
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

}  // namespace gorak::fuzz
