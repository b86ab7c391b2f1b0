#include "plugin/SynthCore.h"

namespace gorak {

void SynthCore::renderSections(float* const[2], int32_t, int32_t) {}

}  // namespace gorak
