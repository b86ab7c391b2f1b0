// The voice engine's two hot paths in isolation: the audio-rate render of one slice and the
// control-rate update of one tick.

#include "engine/TruncationRounding.h"
#include "plugin/SynthCore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace gorak {
namespace {

constexpr int32_t kSliceLength = 220;

/// Program 0 with a held note: both sections sounding, drive on in section 12.
std::unique_ptr<SynthCore> soundingCore()
{
    auto core = std::make_unique<SynthCore>(nullptr);
    core->setBlockSize(512);
    core->resume();
    const TruncationRounding truncation;
    core->noteOn(QueuedEvent{0, kEventNoteOn, 45, -1, 100, 0.8f});
    core->controlUpdate();
    return core;
}

void BM_RenderSections(benchmark::State& state)
{
    auto core = soundingCore();
    std::vector<float> left(kSliceLength), right(kSliceLength);
    float* outputs[2] = {left.data(), right.data()};
    const TruncationRounding truncation;
    for (auto _ : state) {
        core->renderSections(outputs, 0, kSliceLength);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kSliceLength);
}
BENCHMARK(BM_RenderSections);

void BM_RenderSectionsGliding(benchmark::State& state)
{
    auto core = soundingCore();
    core->setParameter(PORT_SPD, 0.0f);
    std::vector<float> left(kSliceLength), right(kSliceLength);
    float* outputs[2] = {left.data(), right.data()};
    const TruncationRounding truncation;
    int32_t note = 45;
    for (auto _ : state) {
        if (core->glideStep == 0.0f)
            core->noteOn(QueuedEvent{0, kEventNoteOn, note = note == 45 ? 57 : 45, -1, 100, 0.8f});
        core->renderSections(outputs, 0, kSliceLength);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kSliceLength);
}
BENCHMARK(BM_RenderSectionsGliding);

void BM_ControlUpdate(benchmark::State& state)
{
    auto core = soundingCore();
    const TruncationRounding truncation;
    float cutoff = 0.0f;
    for (auto _ : state) {
        // A moving cutoff: the frequency mapping runs at every tick, as under automation.
        cutoff = cutoff < 1.0f ? cutoff + 0.001f : 0.0f;
        core->setParameter(CUTOFF12, cutoff);
        core->controlUpdate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ControlUpdate);

}  // namespace
}  // namespace gorak
