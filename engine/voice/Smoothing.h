#pragma once
// How the drive and the output gains follow their control-rate targets, one sample at a time.
// Written over a lane type (see engine/lanes/ScalarLane.h); each value is a recurrence from
// sample to sample.

#include "engine/EngineTuning.h"
#include "engine/lanes/ScalarLane.h"

namespace gorak {
namespace {

/// Moves value toward target by at most step, not past it.
template <typename F>
inline F approach(F value, F target, F step)
{
    return select(value > target, maxOf(value - step, target),
                  select(value < target, minOf(value + step, target), value));
}

/// Alternating pan: a falling gain drops at once while the voice is quiet (envLevel below 1/256),
/// else by one step; a rising gain climbs five steps per sample.
template <typename F>
inline F approachAlternating(F gain, F target, F step, F envLevel)
{
    return select(gain > target, select(envLevel < kQuietLevel, target, maxOf(gain - step, target)),
                  select(gain < target, minOf(gain + kAlternatingRiseSteps * step, target), gain));
}

}  // namespace
}  // namespace gorak
