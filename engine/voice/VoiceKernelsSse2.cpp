// The voice kernels on SSE2, which every x86-64 processor has: four floats per lane type.

#include "engine/voice/VoiceKernels.h"

#if defined(__SSE2__)

#include "engine/lanes/Float4.h"
#include "engine/voice/VoiceKernelsInLanes.h"

namespace gorak::detail {
const VoiceKernels kSse2VoiceKernels = voiceKernelsIn<Float4>();
}  // namespace gorak::detail

#endif
