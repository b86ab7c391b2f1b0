#pragma once
// The voice sections' per-sample steps derived from the sample rate, computed under the rounding
// mode in force (the block's truncation).

#include "engine/EngineTuning.h"

#include <cstdint>

namespace gorak {

struct RenderRates {
    explicit RenderRates(float sampleRate)
        : driveStep(kDriveRange / (kSmoothingSeconds * sampleRate)),
          gainStep(1.0f / (kSmoothingSeconds * sampleRate)),
          attack(kAttackPerSecond / sampleRate),
          release(1.0f - kReleasePerSecond / sampleRate)
    {
    }
    float driveStep;  // 300 per second
    float gainStep;   // 100 per second
    float attack;     // share of the distance to the accent peak covered per sample
    float release;    // per-sample factor of the level in release
};

/// What the vector passes take from the rate, with the rate and the floating-point control word
/// they were taken at (a block in another rounding mode takes them anew).
struct PassRates {
    RenderRates steps;
    double inversePi;  // runtimeInversePi()
    float sampleRate;
    uint32_t controlWord;
};

}  // namespace gorak
