#pragma once
// A random patch as the editor rolls it (the key "r"): a value for each of the 62 parameters and
// a name, given to the current program together.

#include "editor/PatchNameGenerator.h"
#include "editor/RandomSource.h"
#include "engine/ParameterTable.h"

#include <array>

namespace gorak {

struct RandomPatch {
    std::array<float, kNumParameters> values{};
    PatchNameBuffer name{};
};

/// Draws the 62 values in index order, each a draw times the float of 1/32767, then the name.
RandomPatch rollRandomPatch(const RandomFunction& random);

}  // namespace gorak
