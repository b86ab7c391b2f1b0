#pragma once
// The drive stage: the smoothed drive, the clip limit it sets, and the sine shaper and clipper,
// which run only while the drive is above 0.

#include "engine/EngineTuning.h"
#include "engine/lanes/ScalarLane.h"
#include "engine/voice/Sine.h"
#include "engine/voice/Smoothing.h"

namespace gorak {
namespace {

/// The clip range is [-limit, limit]; a higher accent raises it.
inline float clipLimit(float drive, float accent)
{
    const float limit = (kClipDriveScale / (drive + kClipDriveOffset) + kClipFloor) * (accent + 1.0f);
    return minOf(limit, kClipCeiling);
}

/// signal + drive x sin(pi x signal), clipped to [-limit, limit]; over a lane type, for one drive.
template <typename F>
inline F shapeAndClip(F signal, float drive, float limit, double inversePi)
{
    const F shaped = signal + drive * sine(kPi * signal, inversePi);
    return clampTo(shaped, F(-limit), F(limit));
}

/// A section's drive through a slice.
struct DriveStage {
    DriveStage(float driveNow, float driveTarget, float sectionAccent)
        : drive(driveNow), target(driveTarget), accent(sectionAccent), limit(clipLimit(driveNow, sectionAccent))
    {
    }

    /// One sample: the drive moves toward its target by at most step; the limit follows it.
    void smooth(float step)
    {
        if (drive != target) {
            drive = approach(drive, target, step);
            limit = clipLimit(drive, accent);
        }
    }

    /// The signal through the shaper and clipper at the present drive; at drive 0 it passes
    /// neither shaped nor clipped.
    float apply(float signal, double inversePi) const
    {
        return drive > 0.0f ? shapeAndClip(signal, drive, limit, inversePi) : signal;
    }

    bool atTarget() const { return drive == target; }

    float drive;
    float target;
    float accent;
    float limit;
};

}  // namespace
}  // namespace gorak
