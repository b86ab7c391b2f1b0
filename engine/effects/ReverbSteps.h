#pragma once
// The reverb's steps, written once over a lane type (see engine/lanes/ScalarLane.h): the
// per-sample loop takes them on one sample, the vector groups on four samples, or on four or eight
// combs, at once.

#include "engine/EngineTuning.h"
#include "engine/lanes/ScalarLane.h"

namespace gorak {

/// The reverb's numbers for one call of process, as its settings give them.
struct ReverbGains {
    float feedback;   // the combs' loop gain
    float damp1;      // the loop low-pass: share of its state kept
    float damp2;      // share of the comb's output taken
    float dryOffset;  // dry - 1: the input is already in the output
    float wet1;       // a channel's own network
    float wet2;       // the other channel's network
};

namespace {

/// The mono sum both networks are fed.
template <typename F>
inline F reverbInput(F left, F right)
{
    return (left + right) * kReverbInputGain - kLoopInputOffset;
}

/// A comb's loop on the value y it read from its slot: the damping low-pass moves its state, and
/// the result is what goes back into the slot with the input x.
template <typename F>
inline F combFeedback(F y, F& store, F x, const ReverbGains& gains)
{
    store = y * gains.damp2 + store * gains.damp1;
    return x + store * gains.feedback;
}

/// An allpass on the signal acc, given the value b it read from its slot: what goes back into the
/// slot, and the allpass's output.
template <typename F>
inline F allpassFeed(F b, F acc)
{
    return acc + b * kAllpassFeedback;
}

template <typename F>
inline F allpassOutput(F b, F acc)
{
    return b - acc;
}

/// A channel's output: what it holds, its input at the dry offset, its own network and the other
/// channel's at the wet gains.
template <typename F>
inline F reverbOutput(F output, F input, F own, F other, const ReverbGains& gains)
{
    return output + gains.dryOffset * input + own * gains.wet1 + other * gains.wet2;
}

}  // namespace

}  // namespace gorak
