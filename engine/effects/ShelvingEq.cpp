#include "engine/effects/ShelvingEq.h"

#include "engine/ChannelsApart.h"
#include "engine/EngineTuning.h"

#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gorak {

namespace {

bool isLowShelf(int32_t stage)
{
    return stage % 2 == 0;
}

/// One stage's coefficients and its previous two inputs and outputs, held in registers while a
/// channel runs.
struct Biquad {
    Biquad(const ShelvingEq& eq, int32_t stage)
        : b0(eq.b0[stage]), b1(eq.b1[stage]), b2(eq.b2[stage]), a1(eq.a1[stage]), a2(eq.a2[stage]),
          x1(eq.x1[stage]), x2(eq.x2[stage]), y1(eq.y1[stage]), y2(eq.y2[stage])
    {
    }

    void store(ShelvingEq& eq, int32_t stage) const
    {
        eq.x1[stage] = x1;
        eq.x2[stage] = x2;
        eq.y1[stage] = y1;
        eq.y2[stage] = y2;
    }

    // Direct form I.
    float run(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    float b0, b1, b2, a1, a2;
    float x1, x2, y1, y2;
};

/// A channel through its low shelf and then its high shelf. Each sample takes both stages in
/// turn, so the two stages' recurrences overlap in the processor; the numbers are those of
/// running the stages one after the other.
void runChannel(ShelvingEq& eq, int32_t lowStage, const float* input, float* output, int32_t count)
{
    Biquad low(eq, lowStage);
    Biquad high(eq, lowStage + 1);
    for (int32_t i = 0; i < count; ++i)
        output[i] = high.run(low.run(input[i]));
    low.store(eq, lowStage);
    high.store(eq, lowStage + 1);
}

#if defined(__SSE2__)

/// Both channels at once, lanes 0 and 1 the left and the right channel: one vector of both low
/// shelves (stages 0 and 2), one of both high shelves (stages 1 and 3) fed by it. The channels do
/// not interact, and each lane computes its stage's direct form I in the scalar order.
struct BiquadPair {
    /// Lanes 0 and 1 of the stages of one kind, from the four stages' values in stage order.
    static __m128 pick(const float* values, bool high)
    {
        const __m128 stages = _mm_loadu_ps(values);
        return high ? _mm_shuffle_ps(stages, stages, _MM_SHUFFLE(3, 1, 3, 1))
                    : _mm_shuffle_ps(stages, stages, _MM_SHUFFLE(2, 0, 2, 0));
    }

    BiquadPair(const ShelvingEq& eq, bool high)
        : b0(pick(eq.b0, high)), b1(pick(eq.b1, high)), b2(pick(eq.b2, high)), a1(pick(eq.a1, high)),
          a2(pick(eq.a2, high)), x1(pick(eq.x1, high)), x2(pick(eq.x2, high)), y1(pick(eq.y1, high)),
          y2(pick(eq.y2, high))
    {
    }

    __m128 run(__m128 x)
    {
        const __m128 y = _mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, x1)), _mm_mul_ps(b2, x2)),
                       _mm_mul_ps(a1, y1)),
            _mm_mul_ps(a2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    __m128 b0, b1, b2, a1, a2;
    __m128 x1, x2, y1, y2;
};

/// The four stages' values in stage order, from the low pair's and the high pair's lanes.
inline void storeStages(float* values, __m128 low, __m128 high)
{
    _mm_storeu_ps(values, _mm_unpacklo_ps(low, high));
}

/// Both channels through both stages; with sums, also sums[c] += |output| per sample, in lanes 0
/// and 1 as well, the order of the additions the scalar one.
template <bool Sums>
void runChannelPair(ShelvingEq& eq, float* const inputs[2], float* const outputs[2], int32_t count, float* sums)
{
    BiquadPair low(eq, false);
    BiquadPair high(eq, true);
    const float* const inLeft = inputs[0];
    const float* const inRight = inputs[1];
    float* const outLeft = outputs[0];
    float* const outRight = outputs[1];
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 sum = Sums ? _mm_setr_ps(sums[0], sums[1], 0.0f, 0.0f) : _mm_setzero_ps();
    for (int32_t i = 0; i < count; ++i) {
        const __m128 x = _mm_unpacklo_ps(_mm_load_ss(inLeft + i), _mm_load_ss(inRight + i));
        const __m128 y = high.run(low.run(x));
        _mm_store_ss(outLeft + i, y);
        _mm_store_ss(outRight + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        if (Sums)
            sum = _mm_add_ps(sum, _mm_and_ps(y, absMask));
    }
    if (Sums) {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, sum);
        sums[0] = lanes[0];
        sums[1] = lanes[1];
    }
    storeStages(eq.x1, low.x1, high.x1);
    storeStages(eq.x2, low.x2, high.x2);
    storeStages(eq.y1, low.y1, high.y1);
    storeStages(eq.y2, low.y2, high.y2);
}

#endif

void designAllStages(ShelvingEq& eq)
{
    for (int32_t stage = 0; stage < kShelvingEqStages; ++stage) {
        if (isLowShelf(stage))
            designShelf(&eq, eq.lowFrequency, eq.lowGainDb, stage);
        else
            designShelf(&eq, eq.highFrequency, eq.highGainDb, stage);
    }
}

}  // namespace

ShelvingEq* createShelvingEq(float sampleRate, float lowFrequency, float lowGainDb,
                             float highFrequency, float highGainDb)
{
    ShelvingEq* eq = new (std::nothrow) ShelvingEq{};
    if (eq == nullptr)
        return nullptr;
    eq->sampleRate = sampleRate;
    eq->kernels = detectedKernelLevel();
    eq->lowFrequency = lowFrequency;
    eq->lowGainDb = lowGainDb;
    eq->highFrequency = highFrequency;
    eq->highGainDb = highGainDb;
    designAllStages(*eq);
    return eq;
}

void destroy(ShelvingEq* equaliser)
{
    delete equaliser;
}

int32_t setSampleRate(ShelvingEq* equaliser, float sampleRate)
{
    if (equaliser == nullptr)
        return 0;
    equaliser->sampleRate = sampleRate;
    designAllStages(*equaliser);
    return 1;
}

// Audio EQ Cookbook shelves with a slope of 1, designed in double precision. A rate that is not a
// positive number would give coefficients of NaN that the kept filter states would never lose;
// such a stage passes its input through unchanged instead.
void designShelf(ShelvingEq* equaliser, float frequency, float gainDb, int32_t stage)
{
    if (equaliser == nullptr || stage < 0 || stage >= kShelvingEqStages)
        return;
    ShelvingEq& eq = *equaliser;
    const double rate = eq.sampleRate;
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        eq.b0[stage] = 1.0f;
        eq.b1[stage] = eq.b2[stage] = eq.a1[stage] = eq.a2[stage] = 0.0f;
        return;
    }

    double f = frequency;
    if (2.0 * f > rate)
        f = rate * static_cast<double>(kShelfFrequencyLimit);
    const double A = std::pow(10.0, static_cast<double>(gainDb) * static_cast<double>(kShelfGainExponent));
    const double w = f * static_cast<double>(kTwoPi) / rate;
    const double s = std::sin(w);
    const double c = std::cos(w);
    const double beta = std::sqrt(2.0 * A) * s;

    double a0, b0, b1, b2, a1, a2;
    if (isLowShelf(stage)) {
        a0 = (A + 1.0) + (A - 1.0) * c + beta;
        b0 = A * ((A + 1.0) - (A - 1.0) * c + beta) / a0;
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
        b2 = A * ((A + 1.0) - (A - 1.0) * c - beta) / a0;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
        a2 = ((A + 1.0) + (A - 1.0) * c - beta) / a0;
    } else {
        a0 = (A + 1.0) - (A - 1.0) * c + beta;
        b0 = A * ((A + 1.0) + (A - 1.0) * c + beta) / a0;
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
        b2 = A * ((A + 1.0) + (A - 1.0) * c - beta) / a0;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
        a2 = ((A + 1.0) - (A - 1.0) * c - beta) / a0;
    }
    eq.b0[stage] = static_cast<float>(b0);
    eq.b1[stage] = static_cast<float>(b1);
    eq.b2[stage] = static_cast<float>(b2);
    eq.a1[stage] = static_cast<float>(a1);
    eq.a2[stage] = static_cast<float>(a2);
}

void process(ShelvingEq* equaliser, float* const inputs[2], float* const outputs[2], int32_t count)
{
    if (equaliser == nullptr || inputs == nullptr || outputs == nullptr)
        return;
#if defined(__SSE2__)
    if (equaliser->kernels != KernelLevel::kScalar && inputs[0] != nullptr && inputs[1] != nullptr
        && outputs[0] == inputs[0] && outputs[1] == inputs[1] && channelsApart(inputs[0], inputs[1], count)) {
        runChannelPair<false>(*equaliser, inputs, outputs, count, nullptr);
        return;
    }
#endif
    // Left through stages 0 and 1, then right through stages 2 and 3.
    for (int32_t c = 0; c < 2; ++c) {
        if (inputs[c] != nullptr && outputs[c] != nullptr)
            runChannel(*equaliser, 2 * c, inputs[c], outputs[c], count);
    }
}

void processAndSum(ShelvingEq* equaliser, float* const pair[2], int32_t count, float sums[2])
{
#if defined(__SSE2__)
    if (equaliser != nullptr && equaliser->kernels != KernelLevel::kScalar && pair[0] != nullptr
        && pair[1] != nullptr && channelsApart(pair[0], pair[1], count)) {
        runChannelPair<true>(*equaliser, pair, pair, count, sums);
        return;
    }
#endif
    process(equaliser, pair, pair, count);
    for (int32_t i = 0; i < count; ++i) {
        sums[0] += std::fabs(pair[0][i]);
        sums[1] += std::fabs(pair[1][i]);
    }
}

}  // namespace gorak
