#include "engine/effects/StereoDelay.h"

// Placeholder until the delay lands: creation reports no memory, so the chain has no delay.
namespace gorak {
StereoDelay* createStereoDelay(float, int32_t) { return nullptr; }
void destroy(StereoDelay*) {}
int32_t setSampleRate(StereoDelay*, float) { return 0; }
void clear(StereoDelay*) {}
void setLength(StereoDelay*, int32_t, int32_t) {}
int32_t limitDelayLength(const StereoDelay*, int32_t samples) { return samples; }
void process(StereoDelay*, float* const[2], float* const[2], int32_t) {}
}  // namespace gorak
