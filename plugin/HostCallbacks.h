#pragma once
// What the plug-in asks of its host. The VST adapter implements this with the host's callback;
// tests implement it with a stub. Nothing here knows the VST binary interface.

#include <cstdint>

namespace gorak {

/// The host's transport as the engine sees it.
struct TimeInfo {
    double tempo = 120.0;  // beats per minute
    double ppqPosition = 0.0;
    int32_t flags = 0;
};

/// Bits of TimeInfo::flags and of the mask passed to getTimeInfo (the host interface's values).
enum TimeInfoMask : int32_t {
    kTimeInfoPpqPositionValid = 1 << 9,
    kTimeInfoTempoValid = 1 << 10,
};

class HostCallbacks {
public:
    virtual ~HostCallbacks() = default;

    /// Asks the host to deliver MIDI events.
    virtual void wantEvents(int32_t filter) = 0;
    /// The host's time record for the coming block, or null when it gives none.
    virtual const TimeInfo* getTimeInfo(int32_t mask) = 0;
    /// Reports a parameter change made by the user (automation recording).
    virtual void automate(int32_t index, float value) = 0;
    virtual void beginEdit(int32_t index) = 0;
    virtual void endEdit(int32_t index) = 0;
    /// Asks the host to refresh what it shows of the plug-in (program name, parameter values).
    virtual void updateDisplay() = 0;
    /// Gives the host time while the plug-in holds the user-interface thread (a knob drag).
    virtual void idle() = 0;
};

}  // namespace gorak
