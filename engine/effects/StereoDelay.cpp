#include "engine/effects/StereoDelay.h"

#include "engine/EngineTuning.h"

#include <algorithm>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gorak {

namespace {

constexpr int32_t kLineCount = 2;

/// Samples per line: trunc(rate) x milliseconds / 1000 in integers, truncating. 0 when the rate
/// is not a usable number or the product does not fit the 32-bit capacity.
int32_t lineCapacity(float sampleRate, int32_t maxMilliseconds)
{
    constexpr float kRateLimit = 2147483648.0f;  // 2^31: trunc(rate) must fit 32 bits
    if (!(sampleRate >= 1.0f && sampleRate < kRateLimit) || maxMilliseconds <= 0)
        return 0;
    const int64_t samples = static_cast<int64_t>(sampleRate) * maxMilliseconds / 1000;
    return samples <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(samples) : 0;
}

void freeLines(StereoDelay& delay)
{
    for (DelayLine& line : delay.lines) {
        delete[] line.buffer;
        line.buffer = nullptr;
        line.end = nullptr;
        line.cursor = nullptr;
    }
    delay.capacity = 0;
}

#if defined(__SSE2__)

/// Four samples at a time while the four slots lie before the line's end: lanes are samples, each
/// reading and writing its own slot, in the scalar order of operations. Returns the samples done.
int32_t runLineGroups(DelayLine& line, const float* input, float* output, int32_t count, float dryOffset,
                      float wet)
{
    float* cursor = line.cursor;
    const int64_t slots = line.end - cursor;
    const int32_t groups = static_cast<int32_t>(std::min<int64_t>(count, slots) / 4);
    const __m128 offset = _mm_set1_ps(kLoopInputOffset);
    const __m128 feedback = _mm_set1_ps(line.feedback);
    const __m128 dryGain = _mm_set1_ps(dryOffset);
    const __m128 wetGain = _mm_set1_ps(wet);
    for (int32_t i = 0; i < 4 * groups; i += 4) {
        const __m128 x = _mm_sub_ps(_mm_loadu_ps(input + i), offset);
        const __m128 d = _mm_loadu_ps(cursor);
        _mm_storeu_ps(cursor, _mm_add_ps(x, _mm_mul_ps(d, feedback)));
        const __m128 out = _mm_loadu_ps(output + i);
        _mm_storeu_ps(output + i, _mm_add_ps(_mm_add_ps(out, _mm_mul_ps(x, dryGain)), _mm_mul_ps(d, wetGain)));
        cursor += 4;
    }
    line.cursor = cursor == line.end ? line.buffer : cursor;
    return 4 * groups;
}

#endif

void runLine(DelayLine& line, const float* input, float* output, int32_t count, float dryOffset,
             float wet)
{
    float* const start = line.buffer;
    float* const end = line.end;
    float* cursor = line.cursor;
    const float feedback = line.feedback;
    for (int32_t i = 0; i < count; ++i) {
        const float x = input[i] - kLoopInputOffset;
        const float d = *cursor;
        *cursor = x + d * feedback;
        output[i] = output[i] + x * dryOffset + d * wet;
        if (++cursor == end)
            cursor = start;
    }
    line.cursor = cursor;
}

}  // namespace

StereoDelay* createStereoDelay(float sampleRate, int32_t maxMilliseconds)
{
    StereoDelay* delay = new (std::nothrow) StereoDelay{};
    if (delay == nullptr)
        return nullptr;
    delay->wet = kDelayDefaultWet;
    delay->dry = kDelayDefaultDry;
    delay->maxMilliseconds = maxMilliseconds;
    delay->kernels = detectedKernelLevel();
    if (setSampleRate(delay, sampleRate) == 0) {
        destroy(delay);
        return nullptr;
    }
    return delay;
}

void destroy(StereoDelay* delay)
{
    if (delay == nullptr)
        return;
    freeLines(*delay);
    delete delay;
}

// Without lines (a failed allocation) the delay has capacity 0: process, clear and setLength then
// leave the signal and the lines alone, so the chain passes its signal through unchanged until a
// later rate change succeeds.
int32_t setSampleRate(StereoDelay* delay, float sampleRate)
{
    if (delay == nullptr)
        return 0;
    freeLines(*delay);
    delay->sampleRate = sampleRate;
    const int32_t capacity = lineCapacity(sampleRate, delay->maxMilliseconds);
    for (DelayLine& line : delay->lines) {
        line.feedback = kDelayFeedbackAfterAllocation;
        if (capacity > 0)
            line.buffer = new (std::nothrow) float[static_cast<size_t>(capacity)]();
    }
    if (delay->lines[0].buffer == nullptr || delay->lines[1].buffer == nullptr) {
        freeLines(*delay);
        return 0;
    }

    delay->capacity = capacity;
    for (DelayLine& line : delay->lines) {
        // A length kept from the old rate may not fit the new lines; 0 means none was set yet.
        if (line.length == 0)
            line.length = capacity / 2;
        line.length = std::clamp(line.length, 1, capacity);
        line.end = line.buffer + line.length;
        line.cursor = line.buffer;
    }
    return 1;
}

void clear(StereoDelay* delay)
{
    if (delay == nullptr)
        return;
    for (DelayLine& line : delay->lines) {
        if (line.buffer != nullptr)
            std::fill(line.buffer, line.end, 0.0f);
    }
}

void setMix(StereoDelay* delay, float wet, float dry)
{
    if (delay == nullptr)
        return;
    delay->wet = wet;
    delay->dry = dry;
}

void setFeedback(StereoDelay* delay, float feedback)
{
    if (delay == nullptr)
        return;
    for (DelayLine& line : delay->lines)
        line.feedback = feedback;
}

int32_t limitDelayLength(const StereoDelay* delay, int32_t samples)
{
    if (delay == nullptr || delay->capacity < 1)
        return 0;
    return std::clamp(samples, 1, delay->capacity);
}

void setLength(StereoDelay* delay, int32_t channel, int32_t samples)
{
    if (delay == nullptr || channel < 0 || channel >= kLineCount)
        return;
    DelayLine& line = delay->lines[channel];
    const int32_t n = limitDelayLength(delay, samples);
    if (n == line.length)
        return;
    const int32_t oldLength = line.length;
    line.length = n;
    if (line.buffer == nullptr)
        return;

    // A longer line repeats its first old-length slots over the added part, so the echo pattern
    // goes on instead of a stretch of stale memory.
    if (oldLength > 0) {
        for (int32_t m = oldLength; m < n; ++m)
            line.buffer[m] = line.buffer[m - oldLength];
    }
    line.end = line.buffer + n;
    if (line.cursor >= line.end)
        line.cursor = line.buffer;
}

void process(StereoDelay* delay, float* const inputs[2], float* const outputs[2], int32_t count)
{
    if (delay == nullptr || delay->capacity < 1 || inputs == nullptr || outputs == nullptr)
        return;
    const float dryOffset = delay->dry - 1.0f;
    const float wet = delay->wet;
    // The lines do not interact, so each runs over the whole slice in turn.
    for (int32_t c = 0; c < kLineCount; ++c) {
        DelayLine& line = delay->lines[c];
        if (line.buffer == nullptr || inputs[c] == nullptr || outputs[c] == nullptr)
            continue;
        int32_t done = 0;
#if defined(__SSE2__)
        // Up to the line's end in vectors, then on sample by sample from its start.
        if (delay->kernels != KernelLevel::kScalar) {
            while (done < count) {
                done += runLineGroups(line, inputs[c] + done, outputs[c] + done, count - done, dryOffset, wet);
                const int32_t tail = static_cast<int32_t>(std::min<int64_t>(count - done, line.end - line.cursor));
                runLine(line, inputs[c] + done, outputs[c] + done, tail, dryOffset, wet);
                done += tail;
            }
        }
#endif
        runLine(line, inputs[c] + done, outputs[c] + done, count - done, dryOffset, wet);
    }
}

}  // namespace gorak
