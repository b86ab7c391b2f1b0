/*
 * Builds a random name in a fixed buffer by appending words, then may shift it right to put a
 * possessive in front. The number and order of random draws decide the names that follow from the
 * same generator.
 */
#include "editor/PatchNameGenerator.h"

#include "editor/PatchWords.h"

#include <algorithm>
#include <cstring>

namespace gorak {

namespace {

// The top bit of a number from 0 to 32767, set in half of them.
constexpr int32_t kPossessiveBit = 16384;

template <size_t N>
const char* drawWord(const std::array<const char*, N>& words, const RandomFunction& random)
{
    return words[static_cast<size_t>(random()) % N];
}

/// Appends text behind the name of length length; the buffer always stays zero-terminated.
size_t append(PatchNameBuffer& buffer, size_t length, const char* text)
{
    // One byte is held back for the terminator; text beyond the room is cut off.
    const size_t room = buffer.size() - 1 - length;
    const size_t count = std::min(std::strlen(text), room);
    std::memcpy(buffer.data() + length, text, count);
    buffer[length + count] = '\0';
    return length + count;
}

}  // namespace

void PatchNameGenerator(PatchNameBuffer& buffer, const RandomFunction& random)
{
    buffer.fill('\0');
    size_t length = append(buffer, 0, drawWord(AdjectiveList, random));
    length = append(buffer, length, " ");
    length = append(buffer, length, drawWord(NounList, random));

    if ((random() & kPossessiveBit) == 0)
        return;
    const char* possessive = drawWord(PossessiveList, random);
    const size_t possessiveLength = std::strlen(possessive);
    // Too long with the possessive in front: the name stays without it.
    if (length + possessiveLength + 1 > kMaxPossessiveNameLength)
        return;
    // The ranges overlap, hence memmove; length + 1 takes the terminator along. This must precede
    // the copy that overwrites the front.
    std::memmove(buffer.data() + possessiveLength + 1, buffer.data(), length + 1);
    std::memcpy(buffer.data(), possessive, possessiveLength);
    buffer[possessiveLength] = ' ';
}

}  // namespace gorak
