#pragma once
// SynthCore with its editor attached: parameter and meter changes also reach the window.

#include "plugin/SynthCore.h"

namespace gorak {

class SynthPlugin : public SynthCore {
public:
    explicit SynthPlugin(HostCallbacks* host);
    ~SynthPlugin() override;

    void setParameter(int32_t index, float value) override;
    void meterChanged(int32_t index, float value) override;

    /// True when the editor could not be created; the entry then refuses the object.
    bool creationFailed = false;
};

}  // namespace gorak
