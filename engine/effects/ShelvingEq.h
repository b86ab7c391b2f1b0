#pragma once
// The fixed output equaliser: per channel a low shelf and a high shelf in cascade.
// A plain record with free-standing operations; each does nothing for a null record.

#include "engine/KernelLevel.h"

#include <cstdint>

namespace gorak {

constexpr int32_t kShelvingEqStages = 4;  // low and high shelf of the left, then of the right

struct EqualiserKernels;

struct ShelvingEq {
    float lowFrequency;
    float lowGainDb;
    float highFrequency;
    float highGainDb;
    float sampleRate;
    float b0[kShelvingEqStages];
    float b1[kShelvingEqStages];
    float b2[kShelvingEqStages];
    float a1[kShelvingEqStages];
    float a2[kShelvingEqStages];
    float x1[kShelvingEqStages];
    float x2[kShelvingEqStages];
    float y1[kShelvingEqStages];
    float y2[kShelvingEqStages];
    const EqualiserKernels* kernels;  // the vector loops process runs; null: the per-sample loops alone
};

/// Null when memory is short.
ShelvingEq* createShelvingEq(float sampleRate, float lowFrequency, float lowGainDb,
                             float highFrequency, float highGainDb);
void destroy(ShelvingEq* equaliser);
/// Redesigns the four stages for the rate; the filter states stay. Returns 1.
int32_t setSampleRate(ShelvingEq* equaliser, float sampleRate);
void designShelf(ShelvingEq* equaliser, float frequency, float gainDb, int32_t stage);
/// The inner loops process runs (detectedKernelLevel() from create on; a level above it is held
/// to it); every level gives the same numbers.
void setKernelLevel(ShelvingEq* equaliser, KernelLevel level);
void process(ShelvingEq* equaliser, float* const inputs[2], float* const outputs[2], int32_t count);
/// process in place on both channels, then sums[c] += |channel c's output| sample by sample: the
/// output meters' sums, taken in the same loop where the kernels allow it.
void processAndSum(ShelvingEq* equaliser, float* const pair[2], int32_t count, float sums[2]);

}  // namespace gorak
