#pragma once
// The words random patch names are made of. Repeated words are separate entries, and so are
// drawn more often.

#include <array>

namespace gorak {

extern const std::array<const char*, 245> AdjectiveList;
extern const std::array<const char*, 662> NounList;
extern const std::array<const char*, 6> PossessiveList;

}  // namespace gorak
