// The whole engine rendering a held note in 512-sample blocks, with the delay and the reverb
// switched on or off through FX1_LEV and FX2_LEV, so the cost of each effect shows against the
// voice sections.

#include "plugin/SynthCore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace gorak {
namespace {

constexpr int32_t kBlock = 512;

void EngineWithEffects(benchmark::State& state)
{
    auto core = std::make_unique<SynthCore>(nullptr);
    core->setSampleRate(44100.0f);
    core->setBlockSize(kBlock);
    core->resume();
    core->setParameter(FX1_LEV, static_cast<float>(state.range(0)));
    core->setParameter(FX2_LEV, static_cast<float>(state.range(1)));
    const MidiEvent noteOn{0, {0x90, 45, 100}};
    core->processEvents(&noteOn, 1);

    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state) {
        core->processReplacing(nullptr, outputs, kBlock);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    // Rendered samples per second of audio: how many times faster than real time.
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / 44100.0,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(EngineWithEffects)->ArgNames({"FX1_LEV", "FX2_LEV"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

}  // namespace
}  // namespace gorak
