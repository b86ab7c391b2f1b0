#include "engine/effects/Reverb.h"

// Placeholder until the reverb lands: creation reports no memory, so the chain has no reverb.
namespace gorak {
Reverb* createReverb(float) { return nullptr; }
void destroy(Reverb*) {}
int32_t setSampleRate(Reverb*, float) { return 0; }
void clear(Reverb*) {}
void process(Reverb*, float* const[2], float* const[2], int32_t) {}
}  // namespace gorak
