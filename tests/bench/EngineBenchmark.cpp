// The voice engine's two hot paths in isolation: the audio-rate render of one slice and the
// control-rate update of one tick.

#include "engine/TruncationRounding.h"
#include "tests/engine/EngineTestView.h"
#include "tests/engine/StandaloneEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace gorak {
namespace {

using testing::EngineTestView;
using testing::StandaloneEngine;

constexpr int32_t kSliceLength = 220;

/// The full test patch with a held note: both sections sounding, drive on in section 12.
std::unique_ptr<StandaloneEngine> soundingEngine()
{
    auto standalone = std::make_unique<StandaloneEngine>(testing::kFullPatch);
    standalone->engine.setBlockSize(512);
    standalone->engine.resume();
    const TruncationRounding truncation;
    EngineTestView view(standalone->engine);
    view.noteOn(QueuedEvent{0, kEventNoteOn, 45, -1, 100, 0.8f});
    view.controlUpdate();
    return standalone;
}

void BM_RenderSections(benchmark::State& state)
{
    auto standalone = soundingEngine();
    EngineTestView view(standalone->engine);
    std::vector<float> left(kSliceLength), right(kSliceLength);
    float* outputs[2] = {left.data(), right.data()};
    const TruncationRounding truncation;
    for (auto _ : state) {
        view.renderSections(outputs, 0, kSliceLength);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kSliceLength);
}
BENCHMARK(BM_RenderSections);

void BM_RenderSectionsGliding(benchmark::State& state)
{
    auto standalone = soundingEngine();
    standalone->values[PORT_SPD].store(0.0f);
    EngineTestView view(standalone->engine);
    std::vector<float> left(kSliceLength), right(kSliceLength);
    float* outputs[2] = {left.data(), right.data()};
    const TruncationRounding truncation;
    int32_t note = 45;
    for (auto _ : state) {
        if (view.glideStep() == 0.0f)
            view.noteOn(QueuedEvent{0, kEventNoteOn, note = note == 45 ? 57 : 45, -1, 100, 0.8f});
        view.renderSections(outputs, 0, kSliceLength);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kSliceLength);
}
BENCHMARK(BM_RenderSectionsGliding);

void BM_ControlUpdate(benchmark::State& state)
{
    auto standalone = soundingEngine();
    EngineTestView view(standalone->engine);
    const TruncationRounding truncation;
    float cutoff = 0.0f;
    for (auto _ : state) {
        // A moving cutoff: the frequency mapping runs at every tick, as under automation.
        cutoff = cutoff < 1.0f ? cutoff + 0.001f : 0.0f;
        standalone->values[CUTOFF12].store(cutoff);
        view.controlUpdate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ControlUpdate);

}  // namespace
}  // namespace gorak
