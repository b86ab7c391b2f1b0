#pragma once
// What the VST 2 plug-in object asks of its host for its editor. The adapter implements this
// with the host's callback; tests implement it with a stub. The audio side asks nothing of this
// kind: the adapter itself asks the host for MIDI (on resume) and for its tempo (every block).

#include <cstdint>

namespace gorak {

class HostCallbacks {
public:
    virtual ~HostCallbacks() = default;

    /// Reports a parameter change made by the user (automation recording).
    virtual void automate(int32_t index, float value) = 0;
    virtual void beginEdit(int32_t index) = 0;
    virtual void endEdit(int32_t index) = 0;
    /// Asks the host to refresh what it shows of the plug-in (program name, parameter values).
    virtual void updateDisplay() = 0;
};

}  // namespace gorak
