#pragma once
// Two channels of samples for the effect tests, run through an effect in place slice by slice
// under the engine's truncation rounding, as the effects chain does.

#include "engine/TruncationRounding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gorak::testing {

constexpr int32_t kChainSlice = 220;  // one control tick at 44.1 kHz

struct StereoSignal {
    explicit StereoSignal(int32_t frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}

    int32_t frames() const { return static_cast<int32_t>(left.size()); }
    std::vector<float>& channel(int32_t c) { return c == 0 ? left : right; }

    std::vector<float> left;
    std::vector<float> right;
};

/// Runs the effect in place over the whole signal, sliceLength samples per call.
template <typename Effect>
void processInPlace(Effect* effect, StereoSignal& signal, int32_t sliceLength = kChainSlice)
{
    const TruncationRounding truncation;
    for (int32_t start = 0; start < signal.frames(); start += sliceLength) {
        const int32_t count = std::min(sliceLength, signal.frames() - start);
        float* const pair[2] = {signal.left.data() + start, signal.right.data() + start};
        process(effect, pair, pair, count);
    }
}

}  // namespace gorak::testing
