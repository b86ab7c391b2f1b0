#pragma once
// A section's two-pole resonant filter: y = a0 x + b2 y2 + b1 y1, and the section signal y
// (low-pass) or x - y (filter type 1). Each output waits on the previous two, so one filter runs
// serially; over a vector lane type, lanes are independent filters (one per section, say).

#include "engine/lanes/ScalarLane.h"

namespace gorak {
namespace {

template <typename F, typename Mask = bool>
struct TwoPoleFilter {
    /// The section signal for the filter input x.
    F step(F x)
    {
        const F y = a0 * x + b2 * y2 + b1 * y1;
        y2 = y1;
        y1 = y;
        return select(highPass, x - y, y);
    }

    F y1;
    F y2;
    F a0;
    F b1;
    F b2;
    Mask highPass;  // filter type 1: input minus low-pass
};

}  // namespace
}  // namespace gorak
