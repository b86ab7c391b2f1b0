#pragma once
// Every text written into a buffer that the host or a caller owns goes through copyText.

#include <cstddef>
#include <cstring>

namespace gorak {

/// Capacities, terminating zero included, that Gorak writes into host buffers. Hosts give 24 bytes
/// for program names at the least (some exactly that), and at least 24 for parameter texts.
constexpr size_t kProgramNameCapacity = 24;
constexpr size_t kParameterTextCapacity = 24;
constexpr size_t kPinLabelCapacity = 64;

/// Copies source into destination, cutting it to capacity - 1 characters; always zero-terminates.
inline void copyText(char* destination, const char* source, size_t capacity)
{
    if (destination == nullptr || capacity == 0)
        return;
    if (source == nullptr)
        source = "";
    size_t length = strnlen(source, capacity - 1);
    memcpy(destination, source, length);
    destination[length] = '\0';
}

}  // namespace gorak
