#pragma once
// Random program names: an adjective and a noun, in half of the cases with a possessive word in
// front ("My Quiet Harbor").

#include "editor/RandomSource.h"

#include <array>
#include <cstddef>

namespace gorak {

/// The longest name is 26 characters (an 11-letter adjective, a space, a 14-letter noun); a
/// name with a possessive is at most 23.
constexpr size_t kPatchNameBufferSize = 28;
constexpr size_t kMaxPossessiveNameLength = 23;
using PatchNameBuffer = std::array<char, kPatchNameBufferSize>;

/// Writes a zero-terminated name into buffer. Draws from random, in this order: the adjective,
/// the noun, a coin (bit 14), and only when the coin says so, the possessive.
void PatchNameGenerator(PatchNameBuffer& buffer, const RandomFunction& random);

}  // namespace gorak
