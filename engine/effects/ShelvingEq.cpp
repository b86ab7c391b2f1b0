#include "engine/effects/ShelvingEq.h"

// Placeholder until the equaliser lands: creation reports no memory.
namespace gorak {
ShelvingEq* createShelvingEq(float, float, float, float, float) { return nullptr; }
void destroy(ShelvingEq*) {}
int32_t setSampleRate(ShelvingEq*, float) { return 1; }
void designShelf(ShelvingEq*, float, float, int32_t) {}
void process(ShelvingEq*, float* const[2], float* const[2], int32_t) {}
}  // namespace gorak
