#pragma once
// The 64 programs built into the library; the plug-in works on a copy of them.

#include "plugin/SynthProgram.h"

#include <array>

namespace gorak {

using ProgramBank = std::array<SynthProgram, kNumPrograms>;

/// Program 0 first, 17920 bytes. Never written.
extern const ProgramBank FactoryBank;

}  // namespace gorak
