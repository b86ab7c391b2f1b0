/*
 * Settles the kernel level in two stages, what build and processor offer and then the
 * environment's cap, and keeps the result for later calls.
 */
#include "engine/KernelLevel.h"

#include <cstdlib>
#include <cstring>

namespace gorak {

namespace {

KernelLevel processorLevel()
{
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    // __builtin_cpu_supports also checks that the system saves the AVX registers.
    __builtin_cpu_init();
#if defined(GORAK_AVX2_KERNELS)
    if (__builtin_cpu_supports("avx2"))
        return KernelLevel::kAvx2;
#endif
    return KernelLevel::kSse2;
#else
    return KernelLevel::kScalar;
#endif
}

KernelLevel detect()
{
    KernelLevel level = processorLevel();
    if (const char* cap = std::getenv("GORAK_KERNELS")) {
        if (std::strcmp(cap, "scalar") == 0)
            level = KernelLevel::kScalar;
        else if (std::strcmp(cap, "sse2") == 0 && level > KernelLevel::kSse2)
            level = KernelLevel::kSse2;
    }
    return level;
}

}  // namespace

KernelLevel detectedKernelLevel()
{
    // Initialised once even if threads arrive together; later changes to the variable have no
    // effect.
    static const KernelLevel level = detect();
    return level;
}

const char* kernelLevelName(KernelLevel level)
{
    switch (level) {
    case KernelLevel::kScalar:
        return "scalar";
    case KernelLevel::kSse2:
        return "sse2";
    case KernelLevel::kAvx2:
        return "avx2";
    }
    return "scalar";
}

}  // namespace gorak
