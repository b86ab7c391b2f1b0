#pragma once
// Parameter values for the engine's tests and benchmarks, which have no program bank.

#include "engine/ParameterTable.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace gorak::testing {

using Patch = std::array<float, kNumParameters>;

/// Both sections sounding (different octaves, tunes and shapes), drive in section 12, both
/// effects on, the shortest glide.
extern const Patch kFullPatch;
/// Oscillator 1 through section 12 and the fixed equaliser: both effects off, no drive, no
/// velocity modes, section 34 silent.
extern const Patch kPlainPatch;
/// The patch a MIDI program change loads in the tests: the full patch with a cutoff that tells
/// the program.
Patch testPatch(int32_t program);

/// Stores the patch into an engine's parameter values.
void storePatch(const Patch& patch, std::atomic<float>* values);

}  // namespace gorak::testing
