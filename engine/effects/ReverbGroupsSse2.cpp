// The reverb's groups on SSE2, which every x86-64 processor has: four combs a vector in the
// damping recursion.

#include "engine/effects/ReverbGroups.h"

#if defined(__SSE2__)

#include "engine/effects/ReverbGroupsInLanes.h"
#include "engine/lanes/Float4.h"

namespace gorak::detail {
const ReverbKernels kSse2ReverbKernels = reverbKernelsIn<Float4>();
}  // namespace gorak::detail

#endif
