#pragma once
// FX1: a stereo feedback delay, one line per channel with the same length and feedback.
// A plain record with free-standing operations; each operation does nothing for a null record.

#include "engine/KernelLevel.h"

#include <cstdint>

namespace gorak {

struct DelayLine {
    int32_t length;  // delay in samples: the slots the cursor cycles through
    float feedback;
    float* buffer;  // capacity floats, owned
    float* end;     // buffer + length
    float* cursor;  // the slot read and written next
};

struct DelayKernels;

struct StereoDelay {
    int32_t capacity;  // samples allocated per line
    int32_t maxMilliseconds;
    float sampleRate;
    float wet;
    float dry;
    DelayLine lines[2];  // left, right
    const DelayKernels* kernels;  // the vector loops process runs; null: the per-sample loop alone
};

/// Null when memory is short.
StereoDelay* createStereoDelay(float sampleRate, int32_t maxMilliseconds);
void destroy(StereoDelay* delay);
/// Reallocates both lines for the rate; non-zero on success. On failure (0) the delay is left
/// without lines and with capacity 0 until a later change succeeds.
int32_t setSampleRate(StereoDelay* delay, float sampleRate);
void clear(StereoDelay* delay);
/// The levels of the input and of the delayed signal in the output.
void setMix(StereoDelay* delay, float wet, float dry);
/// The share of each line's output fed back into it, the same for both lines.
void setFeedback(StereoDelay* delay, float feedback);
/// Limits the line length to [1, capacity], the range setLength accepts; 0 for a delay without
/// lines.
int32_t limitDelayLength(const StereoDelay* delay, int32_t samples);
/// Sets one line's length, limited into the line; an added part repeats the line from its start.
void setLength(StereoDelay* delay, int32_t channel, int32_t samples);
/// The inner loops process runs (detectedKernelLevel() from create on; a level above it is held
/// to it); every level gives the same numbers.
void setKernelLevel(StereoDelay* delay, KernelLevel level);
void process(StereoDelay* delay, float* const inputs[2], float* const outputs[2], int32_t count);

}  // namespace gorak
