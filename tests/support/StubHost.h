#pragma once
// A VST 2 host for tests of the plug-in object and its editor: records every call they make.

#include "vst/HostCallbacks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gorak::testing {

struct HostCall {
    std::string name;
    int32_t index = 0;
    float value = 0.0f;

    bool operator==(const HostCall&) const = default;
};

class StubHost : public HostCallbacks {
public:
    void automate(int32_t index, float value) override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void updateDisplay() override;

    /// Calls of the given name, in order.
    std::vector<HostCall> callsNamed(const std::string& name) const;

    std::vector<HostCall> calls;
    /// Runs after each call is recorded: what the host does in answer (it may call the plug-in).
    std::function<void(const HostCall&)> onCall;

private:
    void record(HostCall call);
};

}  // namespace gorak::testing
