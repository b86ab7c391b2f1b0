#include "tests/support/StubHost.h"

namespace gorak::testing {

void StubHost::wantEvents(int32_t filter)
{
    calls.push_back({"wantEvents", 0, static_cast<float>(filter)});
}

const TimeInfo* StubHost::getTimeInfo(int32_t mask)
{
    lastTimeMask = mask;
    if (recordTimeRequests)
        calls.push_back({"getTimeInfo", mask, 0.0f});
    return givesTimeInfo ? &time : nullptr;
}

void StubHost::automate(int32_t index, float value)
{
    calls.push_back({"automate", index, value});
}

void StubHost::beginEdit(int32_t index)
{
    calls.push_back({"beginEdit", index, 0.0f});
}

void StubHost::endEdit(int32_t index)
{
    calls.push_back({"endEdit", index, 0.0f});
}

void StubHost::updateDisplay()
{
    calls.push_back({"updateDisplay", 0, 0.0f});
}

void StubHost::idle()
{
    calls.push_back({"idle", 0, 0.0f});
}

std::vector<HostCall> StubHost::callsNamed(const std::string& name) const
{
    std::vector<HostCall> result;
    for (const HostCall& call : calls) {
        if (call.name == name)
            result.push_back(call);
    }
    return result;
}

}  // namespace gorak::testing
