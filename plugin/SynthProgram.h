#pragma once

#include "plugin/Parameters.h"

#include <array>
#include <cstdint>

namespace gorak {

constexpr int32_t kProgramNameFieldSize = 32;

/// One program: a zero-terminated name and the 62 parameter values, 280 bytes.
struct SynthProgram {
    char name[kProgramNameFieldSize];
    float values[kNumParameters];
};

static_assert(sizeof(SynthProgram) == 280);

/// A program's name as stored: up to 31 characters and the terminator.
using ProgramName = std::array<char, kProgramNameFieldSize>;

}  // namespace gorak
