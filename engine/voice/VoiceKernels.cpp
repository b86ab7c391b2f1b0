/*
 * Maps a kernel level to its table of voice kernels.
 */
#include "engine/voice/VoiceKernels.h"

namespace gorak {

const VoiceKernels* voiceKernels(KernelLevel level)
{
    // Either table may be left undefined in a build, hence the macros.
    return kernelsOfLevel<VoiceKernels>(level, GORAK_SSE2_TABLE(detail::kSse2VoiceKernels),
                                        GORAK_AVX2_TABLE(detail::kAvx2VoiceKernels));
}

}  // namespace gorak
