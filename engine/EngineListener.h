#pragma once
// What the engine tells its owner, from the audio thread, while it renders.

#include <cstdint>

namespace gorak {

class EngineListener {
public:
    virtual ~EngineListener() = default;

    /// Once per control tick: the smoothed output levels, index 0 left and 1 right, in 0..1.
    /// At the end of a block in which it changed: the event-activity signal, index -1, 1 while
    /// events have arrived in the last fifth of a second and 0 after.
    virtual void meterChanged(int32_t index, float value) = 0;
    /// A MIDI program change (0..63) that is due at this tick. The programs are the owner's: it
    /// loads the program's values, which the same tick's control update then reads.
    virtual void programChangeReceived(int32_t program) = 0;
    /// A parameter change queued with its frame (queueParameterChange) that is due at this tick,
    /// in its place among the MIDI events: the owner sets the value, which the same tick's
    /// control update then reads.
    virtual void parameterChangeReceived(int32_t index, float value) = 0;
};

}  // namespace gorak
