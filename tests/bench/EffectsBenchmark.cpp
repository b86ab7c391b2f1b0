// The effects over one control-tick slice (220 samples at 44.1 kHz), in place and under the
// engine's truncation rounding, as the effects chain runs them. Each iteration first copies a
// fresh test tone into the slice so that the feedback paths see a steady signal.

#include "engine/TruncationRounding.h"
#include "engine/effects/Reverb.h"
#include "engine/effects/ShelvingEq.h"
#include "engine/effects/StereoDelay.h"
#include "tests/engine/EngineTestView.h"
#include "tests/engine/StandaloneEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace gorak {
namespace {

constexpr int32_t kSlice = 220;
constexpr float kSampleRate = 44100.0f;

struct SliceBuffers {
    SliceBuffers()
    {
        for (int32_t i = 0; i < kSlice; ++i) {
            tone[0][i] = 0.3f * std::sin(0.031f * static_cast<float>(i));
            tone[1][i] = 0.2f * std::sin(0.047f * static_cast<float>(i));
        }
    }

    float* const* refill()
    {
        std::memcpy(work[0].data(), tone[0].data(), sizeof(float) * kSlice);
        std::memcpy(work[1].data(), tone[1].data(), sizeof(float) * kSlice);
        return pair;
    }

    std::array<std::array<float, kSlice>, 2> tone{};
    std::array<std::array<float, kSlice>, 2> work{};
    float* const pair[2] = {work[0].data(), work[1].data()};
};

template <typename Effect>
void runSlices(benchmark::State& state, Effect* effect)
{
    SliceBuffers buffers;
    const TruncationRounding truncation;
    for (auto _ : state) {
        float* const* pair = buffers.refill();
        process(effect, pair, pair, kSlice);
        benchmark::DoNotOptimize(buffers.work);
    }
    state.SetItemsProcessed(state.iterations() * kSlice);
}

void StereoDelayProcess(benchmark::State& state)
{
    StereoDelay* delay = createStereoDelay(kSampleRate, 5000);
    setMix(delay, 0.5f, 0.5f);
    setFeedback(delay, 0.95f * 0.5f);
    for (int32_t channel : {0, 1})
        setLength(delay, channel, 22050);
    runSlices(state, delay);
    destroy(delay);
}
BENCHMARK(StereoDelayProcess);

void ReverbProcess(benchmark::State& state)
{
    Reverb* reverb = createReverb(kSampleRate);
    setMix(reverb, 0.5f, 0.5f);
    runSlices(state, reverb);
    destroy(reverb);
}
BENCHMARK(ReverbProcess);

void ShelvingEqProcess(benchmark::State& state)
{
    ShelvingEq* equaliser = createShelvingEq(kSampleRate, 150.0f, 12.0f, 10000.0f, 12.0f);
    runSlices(state, equaliser);
    destroy(equaliser);
}
BENCHMARK(ShelvingEqProcess);

/// The whole chain: argument 1 with the delay and the reverb at full level, 0 with both off
/// (the equaliser and the meter sums only).
void RenderEffects(benchmark::State& state)
{
    auto standalone = std::make_unique<testing::StandaloneEngine>();
    testing::EngineTestView view(standalone->engine);
    const float level = state.range(0) != 0 ? 1.0f : 0.0f;
    view.effects().setDelay(0.5f * level, 1.0f - 0.5f * level, 0.95f * 0.5f, 22050);
    view.effects().setReverb(0.5f * level, 1.0f - 0.5f * level, 0.7f, 0.5f);
    SliceBuffers buffers;
    const TruncationRounding truncation;
    for (auto _ : state) {
        float* const* pair = buffers.refill();
        view.renderEffects(pair, 0, kSlice);
        benchmark::DoNotOptimize(buffers.work);
    }
    state.SetItemsProcessed(state.iterations() * kSlice);
}
BENCHMARK(RenderEffects)->ArgName("effectsOn")->Arg(1)->Arg(0);

}  // namespace
}  // namespace gorak
