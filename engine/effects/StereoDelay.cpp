#include "engine/effects/StereoDelay.h"

#include "engine/EngineTuning.h"
#include "engine/lanes/Float4.h"
#include "engine/lanes/ScalarLane.h"

#include <algorithm>
#include <limits>
#include <new>

namespace gorak {

/// Both lines over count samples, as runLine computes each.
using LinesKernel = void (*)(StereoDelay& delay, float* const inputs[2], float* const outputs[2], int32_t count);

struct DelayKernels {
    LinesKernel lines;
};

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

// A line's step on one sample, or on consecutive samples in lanes: the input, less the loop
// offset (x), goes back into the slot with the feedback of what the slot held (delayed), and into
// the output with it, at the mix's gains.
template <typename F>
inline F delayInput(F input)
{
    return input - kLoopInputOffset;
}

template <typename F>
inline F delayFeed(F x, F delayed, float feedback)
{
    return x + delayed * feedback;
}

template <typename F>
inline F delayMix(F output, F x, F delayed, float dryOffset, float wet)
{
    return output + x * dryOffset + delayed * wet;
}

void runLine(DelayLine& line, const float* input, float* output, int32_t count, float dryOffset,
             float wet)
{
    float* const start = line.buffer;
    float* const end = line.end;
    float* cursor = line.cursor;
    const float feedback = line.feedback;
    for (int32_t i = 0; i < count; ++i) {
        const float x = delayInput(input[i]);
        const float delayed = *cursor;
        *cursor = delayFeed(x, delayed, feedback);
        output[i] = delayMix(output[i], x, delayed, dryOffset, wet);
        if (++cursor == end)
            cursor = start;
    }
    line.cursor = cursor;
}

/// Groups of F::kCount samples, lanes that are samples each reading and writing its own slot,
/// while the slots lie before the line's end; returns the samples done.
template <typename F>
int32_t runLineGroups(DelayLine& line, const float* input, float* output, int32_t count, float dryOffset, float wet)
{
    float* cursor = line.cursor;
    const float feedback = line.feedback;
    const int64_t slots = line.end - cursor;
    const int32_t groups = static_cast<int32_t>(std::min<int64_t>(count, slots) / F::kCount);
    for (int32_t i = 0; i < F::kCount * groups; i += F::kCount) {
        const F x = delayInput(F::load(input + i));
        const F delayed = F::load(cursor);
        delayFeed(x, delayed, feedback).store(cursor);
        delayMix(F::load(output + i), x, delayed, dryOffset, wet).store(output + i);
        cursor += F::kCount;
    }
    line.cursor = cursor == line.end ? line.buffer : cursor;
    return F::kCount * groups;
}

/// Up to the line's end in lanes, then on sample by sample from its start, and again.
template <typename F>
void runLineIn(DelayLine& line, const float* input, float* output, int32_t count, float dryOffset, float wet)
{
    int32_t done = 0;
    while (done < count) {
        done += runLineGroups<F>(line, input + done, output + done, count - done, dryOffset, wet);
        const int32_t tail = static_cast<int32_t>(std::min<int64_t>(count - done, line.end - line.cursor));
        runLine(line, input + done, output + done, tail, dryOffset, wet);
        done += tail;
    }
}

using LineRun = void (*)(DelayLine& line, const float* input, float* output, int32_t count, float dryOffset,
                         float wet);

/// The lines do not interact, so each runs over the whole slice in turn.
template <LineRun kRunLine>
void runLines(StereoDelay& delay, float* const inputs[2], float* const outputs[2], int32_t count)
{
    const float dryOffset = delay.dry - 1.0f;
    const float wet = delay.wet;
    for (int32_t c = 0; c < kLineCount; ++c) {
        DelayLine& line = delay.lines[c];
        if (line.buffer != nullptr && inputs[c] != nullptr && outputs[c] != nullptr)
            kRunLine(line, inputs[c], outputs[c], count, dryOffset, wet);
    }
}

#if defined(__SSE2__)
constexpr DelayKernels kSse2DelayKernels = {runLines<runLineIn<Float4>>};
#endif

}  // namespace

StereoDelay* createStereoDelay(float sampleRate, int32_t maxMilliseconds)
{
    StereoDelay* delay = new (std::nothrow) StereoDelay{};
    if (delay == nullptr)
        return nullptr;
    delay->wet = kDelayDefaultWet;
    delay->dry = kDelayDefaultDry;
    delay->maxMilliseconds = maxMilliseconds;
    setKernelLevel(delay, detectedKernelLevel());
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

void setKernelLevel(StereoDelay* delay, KernelLevel level)
{
    if (delay != nullptr)
        delay->kernels = kernelsOfLevel<DelayKernels>(level, GORAK_SSE2_TABLE(kSse2DelayKernels), nullptr);
}

void process(StereoDelay* delay, float* const inputs[2], float* const outputs[2], int32_t count)
{
    if (delay == nullptr || delay->capacity < 1 || inputs == nullptr || outputs == nullptr)
        return;
    if (delay->kernels != nullptr)
        delay->kernels->lines(*delay, inputs, outputs, count);
    else
        runLines<runLine>(*delay, inputs, outputs, count);
}

}  // namespace gorak
