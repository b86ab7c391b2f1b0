#include "engine/voice/Sine.h"

namespace gorak {

double runtimeInversePi()
{
    // Read through a volatile so that no compiler folds the division at the default rounding.
    volatile double pi = sine_series::kDoublePi;
    return 1.0 / pi;
}

}  // namespace gorak
