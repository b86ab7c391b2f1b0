#include "engine/effects/ShelvingEq.h"

#include "engine/ChannelsApart.h"
#include "engine/EngineTuning.h"
#include "engine/lanes/Float4.h"
#include "engine/lanes/ScalarLane.h"

#include <cmath>
#include <new>

namespace gorak {

/// Both channels through both stages in place, lanes 0 and 1 the left and the right channel;
/// with sums, also sums[c] += |output| per sample.
using ChannelPairKernel = void (*)(ShelvingEq& eq, float* const pair[2], int32_t count, float* sums);

struct EqualiserKernels {
    ChannelPairKernel pair;
    ChannelPairKernel pairAndSums;
};

namespace {

bool isLowShelf(int32_t stage)
{
    return stage % 2 == 0;
}

/// One stage in direct form I: its coefficients and its previous two inputs and outputs, held in
/// registers while a run lasts. Over a lane type, lanes are independent stages of the same kind.
template <typename F>
struct Biquad {
    F run(F x)
    {
        const F y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    F b0, b1, b2, a1, a2;
    F x1, x2, y1, y2;
};

/// What a channel's meter sums: the output's magnitude, sample by sample.
template <typename F>
inline F addMagnitude(F sum, F output)
{
    return sum + absolute(output);
}

Biquad<float> stageOf(const ShelvingEq& eq, int32_t stage)
{
    return {eq.b0[stage], eq.b1[stage], eq.b2[stage], eq.a1[stage], eq.a2[stage],
            eq.x1[stage], eq.x2[stage], eq.y1[stage], eq.y2[stage]};
}

void storeStage(ShelvingEq& eq, int32_t stage, const Biquad<float>& biquad)
{
    eq.x1[stage] = biquad.x1;
    eq.x2[stage] = biquad.x2;
    eq.y1[stage] = biquad.y1;
    eq.y2[stage] = biquad.y2;
}

/// A channel through its low shelf and then its high shelf. Each sample takes both stages in
/// turn, so the two stages' recurrences overlap in the processor; the numbers are those of
/// running the stages one after the other.
void runChannel(ShelvingEq& eq, int32_t lowStage, const float* input, float* output, int32_t count)
{
    Biquad<float> low = stageOf(eq, lowStage);
    Biquad<float> high = stageOf(eq, lowStage + 1);
    for (int32_t i = 0; i < count; ++i)
        output[i] = high.run(low.run(input[i]));
    storeStage(eq, lowStage, low);
    storeStage(eq, lowStage + 1, high);
}

#if defined(__SSE2__)

/// Lanes 0 and 1 of the stages of one kind (the low or the high shelves), from the four stages'
/// values in stage order.
inline Float4 stagesOfKind(const float* values, bool high)
{
    const __m128 stages = _mm_loadu_ps(values);
    return Float4(high ? _mm_shuffle_ps(stages, stages, _MM_SHUFFLE(3, 1, 3, 1))
                       : _mm_shuffle_ps(stages, stages, _MM_SHUFFLE(2, 0, 2, 0)));
}

Biquad<Float4> stagePairOf(const ShelvingEq& eq, bool high)
{
    return {stagesOfKind(eq.b0, high), stagesOfKind(eq.b1, high), stagesOfKind(eq.b2, high),
            stagesOfKind(eq.a1, high), stagesOfKind(eq.a2, high), stagesOfKind(eq.x1, high),
            stagesOfKind(eq.x2, high), stagesOfKind(eq.y1, high), stagesOfKind(eq.y2, high)};
}

/// The four stages' values in stage order, from the low pair's and the high pair's lanes.
inline void storeStages(float* values, Float4 low, Float4 high)
{
    _mm_storeu_ps(values, _mm_unpacklo_ps(low.v, high.v));
}

/// Both channels through both stages: one vector of both low shelves (stages 0 and 2), one of
/// both high shelves (stages 1 and 3) fed by it. The channels do not interact, and each lane
/// computes its stage's direct form I in the scalar order; the sums, in lanes 0 and 1 as well,
/// add in the scalar order.
template <bool kSums>
void runChannelPair(ShelvingEq& eq, float* const pair[2], int32_t count, float* sums)
{
    Biquad<Float4> low = stagePairOf(eq, false);
    Biquad<Float4> high = stagePairOf(eq, true);
    float* const left = pair[0];
    float* const right = pair[1];
    Float4 sum = kSums ? Float4(_mm_setr_ps(sums[0], sums[1], 0.0f, 0.0f)) : Float4(0.0f);
    for (int32_t i = 0; i < count; ++i) {
        const Float4 x(_mm_unpacklo_ps(_mm_load_ss(left + i), _mm_load_ss(right + i)));
        const Float4 y = high.run(low.run(x));
        _mm_store_ss(left + i, y.v);
        _mm_store_ss(right + i, _mm_shuffle_ps(y.v, y.v, _MM_SHUFFLE(1, 1, 1, 1)));
        if constexpr (kSums)
            sum = addMagnitude(sum, y);
    }
    if constexpr (kSums) {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, sum.v);
        sums[0] = lanes[0];
        sums[1] = lanes[1];
    }
    storeStages(eq.x1, low.x1, high.x1);
    storeStages(eq.x2, low.x2, high.x2);
    storeStages(eq.y1, low.y1, high.y1);
    storeStages(eq.y2, low.y2, high.y2);
}

constexpr EqualiserKernels kSse2EqualiserKernels = {runChannelPair<false>, runChannelPair<true>};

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
    setKernelLevel(eq, detectedKernelLevel());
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

void setKernelLevel(ShelvingEq* equaliser, KernelLevel level)
{
    if (equaliser != nullptr)
        equaliser->kernels = kernelsOfLevel<EqualiserKernels>(level, GORAK_SSE2_TABLE(kSse2EqualiserKernels), nullptr);
}

void process(ShelvingEq* equaliser, float* const inputs[2], float* const outputs[2], int32_t count)
{
    if (equaliser == nullptr || inputs == nullptr || outputs == nullptr)
        return;
    // The channel pair runs in place on two channels apart.
    if (equaliser->kernels != nullptr && inputs[0] != nullptr && inputs[1] != nullptr && outputs[0] == inputs[0]
        && outputs[1] == inputs[1] && channelsApart(inputs[0], inputs[1], count)) {
        equaliser->kernels->pair(*equaliser, inputs, count, nullptr);
        return;
    }
    // Left through stages 0 and 1, then right through stages 2 and 3.
    for (int32_t c = 0; c < 2; ++c) {
        if (inputs[c] != nullptr && outputs[c] != nullptr)
            runChannel(*equaliser, 2 * c, inputs[c], outputs[c], count);
    }
}

void processAndSum(ShelvingEq* equaliser, float* const pair[2], int32_t count, float sums[2])
{
    if (equaliser != nullptr && equaliser->kernels != nullptr && pair[0] != nullptr && pair[1] != nullptr
        && channelsApart(pair[0], pair[1], count)) {
        equaliser->kernels->pairAndSums(*equaliser, pair, count, sums);
        return;
    }
    process(equaliser, pair, pair, count);
    for (int32_t i = 0; i < count; ++i) {
        sums[0] = addMagnitude(sums[0], pair[0][i]);
        sums[1] = addMagnitude(sums[1], pair[1][i]);
    }
}

}  // namespace gorak
