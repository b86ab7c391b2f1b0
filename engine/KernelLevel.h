#pragma once
// Which implementation of the engine's inner loops runs. Every level computes the same numbers,
// operation for operation: the vector kernels only run independent operations side by side.
//   kScalar  the plain per-sample loops, one value at a time (the reference for the others)
//   kSse2    4-float / 2-double vectors, which every x86-64 processor has
//   kAvx2    8-float / 4-double vectors for the oscillator shapes and the drive's sine, where the
//            processor and the system support them

#include <cstdint>

namespace gorak {

enum class KernelLevel : int32_t {
    kScalar = 0,
    kSse2 = 1,
    kAvx2 = 2,
};

/// The best level this build and this processor offer, capped by the environment variable
/// GORAK_KERNELS ("scalar" or "sse2"; any other value leaves the best level). The cap lets tests
/// and benchmarks run the slower paths on any machine. Read once, at the first call; call it
/// from set-up code, not from the audio thread.
KernelLevel detectedKernelLevel();

/// The name of a level, as GORAK_KERNELS spells it.
const char* kernelLevelName(KernelLevel level);

}  // namespace gorak
