#pragma once
// The glide as one voice section walks it: a frequency and the step added at each advance.

#include <cstdint>

namespace gorak {

struct GlideCursor {
    float freq;
    float step;  // 0 when no glide is running

    /// One advance toward target; arriving at or passing it ends the glide there.
    void advance(float target)
    {
        if (step == 0.0f)
            return;
        freq += step;
        if ((step > 0.0f && freq >= target) || (step < 0.0f && freq <= target)) {
            freq = target;
            step = 0.0f;
        }
    }
};

/// How far the renderer has come through the current slice. A slice may reach renderSections in
/// several calls (a host block can end inside it); the sections then render exactly as if the
/// slice had come in one call, so the output does not depend on the host's block size.
struct SliceProgress {
    int32_t length;       // samples in the slice
    int32_t rendered;     // samples of it rendered so far; 0 before the slice begins
    bool sounding[2];     // which sections sound in this slice (not idle at its start)
    GlideCursor glide[2]; // where each section stands on the glide
};

}  // namespace gorak
