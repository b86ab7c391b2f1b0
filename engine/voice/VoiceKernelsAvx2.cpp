// The voice kernels on AVX2, for processors that have it (KernelLevel): eight floats per lane
// type. This file is compiled for AVX2; what it instantiates has internal linkage, so no AVX2
// code can stand in for a function of the baseline files (the build checks its symbols).

#include "engine/voice/VoiceKernels.h"

#if defined(GORAK_AVX2_KERNELS)

#include "engine/lanes/Float8.h"
#include "engine/voice/VoiceKernelsInLanes.h"

namespace gorak::detail {
const VoiceKernels kAvx2VoiceKernels = voiceKernelsIn<Float8>();
}  // namespace gorak::detail

#endif
