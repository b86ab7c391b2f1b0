#pragma once
// Whether two channels' samples lie apart in memory. The vector kernels read a group of samples
// of both channels before they write any; they give the per-sample loops' numbers only when the
// channels do not share memory, so where a host hands over the same buffer (or overlapping ones)
// for both channels the scalar loops run.

#include <cstdint>

namespace gorak {

inline bool channelsApart(const float* a, const float* b, int32_t count)
{
    const auto first = reinterpret_cast<uintptr_t>(a);
    const auto second = reinterpret_cast<uintptr_t>(b);
    const auto bytes = static_cast<uintptr_t>(count) * sizeof(float);
    return first + bytes <= second || second + bytes <= first;
}

}  // namespace gorak
