#pragma once
// A SoundEngine with parameter values of its own and a listener that ignores what it reports:
// for tests and benchmarks that need an engine but no fixture.

#include "engine/EngineListener.h"
#include "engine/SoundEngine.h"
#include "tests/engine/TestPatches.h"

#include <atomic>

namespace gorak::testing {

class QuietListener : public EngineListener {
public:
    void meterChanged(int32_t /*index*/, float /*value*/) override {}
    void programChangeReceived(int32_t /*program*/) override {}
    void parameterChangeReceived(int32_t /*index*/, float /*value*/) override {}
};

/// Its parameter values start at 0.
struct StandaloneEngine {
    StandaloneEngine() : engine(ParameterView(values), listener) {}
    explicit StandaloneEngine(const Patch& patch) : StandaloneEngine() { storePatch(patch, values); }

    std::atomic<float> values[kNumParameters]{};
    QuietListener listener;
    SoundEngine engine;
};

}  // namespace gorak::testing
