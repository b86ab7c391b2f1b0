#include "engine/voice/VoiceKernels.h"

namespace gorak {

const VoiceKernels* voiceKernels(KernelLevel level)
{
#if defined(GORAK_AVX2_KERNELS)
    if (level == KernelLevel::kAvx2)
        return &detail::kAvx2VoiceKernels;
#endif
#if defined(__SSE2__)
    if (level >= KernelLevel::kSse2)
        return &detail::kSse2VoiceKernels;
#endif
    (void)level;
    return nullptr;
}

}  // namespace gorak
