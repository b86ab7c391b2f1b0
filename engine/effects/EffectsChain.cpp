#include "plugin/SynthCore.h"

#include <cmath>

namespace gorak {

// Placeholder until the effects land: only the meter sums.
void SynthCore::renderEffects(float* const outputs[2], int32_t start, int32_t count)
{
    for (int32_t i = start; i < start + count; ++i) {
        meterSums[0] += std::fabs(outputs[0][i]);
        meterSums[1] += std::fabs(outputs[1][i]);
    }
}

}  // namespace gorak
