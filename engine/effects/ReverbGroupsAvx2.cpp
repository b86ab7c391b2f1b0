// The reverb's groups on AVX2, for processors that have it: eight combs a vector in the damping
// recursion. This file is compiled for AVX2; what it instantiates has internal linkage (the build
// checks its symbols).

#include "engine/effects/ReverbGroups.h"

#if defined(GORAK_AVX2_KERNELS)

#include "engine/effects/ReverbGroupsInLanes.h"
#include "engine/lanes/Float8.h"

namespace gorak::detail {
const ReverbKernels kAvx2ReverbKernels = reverbKernelsIn<Float8>();
}  // namespace gorak::detail

#endif
