#pragma once
// The 62 parameter values as the engine reads them. The values belong to the engine's owner,
// which may store them from any thread; each read is one relaxed 32-bit load, taken at a control
// tick or a note event, so that a change takes effect at the next tick.

#include "engine/ParameterTable.h"

#include <atomic>
#include <cstdint>

namespace gorak {

class ParameterView {
public:
    /// values: kNumParameters atomics that outlive the view.
    explicit ParameterView(const std::atomic<float>* parameterValues) : values(parameterValues) {}

    float operator[](int32_t index) const { return values[index].load(std::memory_order_relaxed); }

private:
    const std::atomic<float>* values;
};

}  // namespace gorak
