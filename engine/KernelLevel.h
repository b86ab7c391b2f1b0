#pragma once
// Which implementation of the engine's inner loops runs. Every level computes the same numbers,
// operation for operation: the vector kernels only run independent operations side by side, each
// step written once over a lane type (docs/vector-code.md).
//   kScalar  the plain per-sample loops, one value at a time (the reference for the others)
//   kSse2    4-float / 2-double vectors (Float4), which every x86-64 processor has
//   kAvx2    8-float / 4-double vectors (Float8) for the oscillator shapes, the drive's sine and
//            the reverb's combs, where the processor and the system support them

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

/// A part's kernel table for a level, held to the detected one, from the tables this build has
/// (null where it has none): the AVX2 one at kAvx2, else the SSE2 one from kSse2 on; none (the
/// per-sample loops) at kScalar.
template <typename Kernels>
const Kernels* kernelsOfLevel(KernelLevel level, const Kernels* sse2, const Kernels* avx2)
{
    const KernelLevel held = level < detectedKernelLevel() ? level : detectedKernelLevel();
    if (held == KernelLevel::kAvx2 && avx2 != nullptr)
        return avx2;
    return held >= KernelLevel::kSse2 ? sse2 : nullptr;
}

// The address of a kernel table that exists only in builds for processors with SSE2 or with
// AVX2 kernels, and null in the others.
#if defined(__SSE2__)
#define GORAK_SSE2_TABLE(table) (&(table))
#else
#define GORAK_SSE2_TABLE(table) nullptr
#endif
#if defined(GORAK_AVX2_KERNELS)
#define GORAK_AVX2_TABLE(table) (&(table))
#else
#define GORAK_AVX2_TABLE(table) nullptr
#endif

}  // namespace gorak
