#pragma once
// A host for tests: records every call the plug-in makes and serves a settable time record.

#include "plugin/HostCallbacks.h"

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
    void wantEvents(int32_t filter) override;
    const TimeInfo* getTimeInfo(int32_t mask) override;
    void automate(int32_t index, float value) override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void updateDisplay() override;
    void idle() override;

    /// Calls of the given name, in order.
    std::vector<HostCall> callsNamed(const std::string& name) const;

    std::vector<HostCall> calls;
    /// Runs after each call is recorded: what the host does in answer (it may call the plug-in).
    std::function<void(const HostCall&)> onCall;
    bool givesTimeInfo = true;
    TimeInfo time;  // tempo 120 unless a test sets it
    int32_t lastTimeMask = 0;
    bool recordTimeRequests = false;  // getTimeInfo is called every block; off by default

private:
    void record(HostCall call);
};

}  // namespace gorak::testing
