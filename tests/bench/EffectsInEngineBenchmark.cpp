// The whole engine rendering a held note in 512-sample blocks, with the delay and the reverb
// switched on or off through FX1_LEV and FX2_LEV, so the cost of each effect shows against the
// voice sections.

#include "tests/engine/StandaloneEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace gorak {
namespace {

constexpr int32_t kBlock = 512;

void EngineWithEffects(benchmark::State& state)
{
    auto standalone = std::make_unique<testing::StandaloneEngine>(testing::kFullPatch);
    SoundEngine& engine = standalone->engine;
    engine.setSampleRate(44100.0f);
    engine.setBlockSize(kBlock);
    engine.resume();
    standalone->values[FX1_LEV].store(static_cast<float>(state.range(0)));
    standalone->values[FX2_LEV].store(static_cast<float>(state.range(1)));
    const MidiEvent noteOn{0, {0x90, 45, 100}};
    engine.processEvents(&noteOn, 1);

    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state) {
        engine.process(outputs, kBlock, 120.0, BlockOutput::kReplace);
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
