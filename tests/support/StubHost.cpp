/*
 * Each callback becomes a HostCall appended to calls and is then handed to onCall; a call that has
 * no index or value records 0 in its place.
 */
#include "tests/support/StubHost.h"

namespace gorak::testing {

void StubHost::automate(int32_t index, float value)
{
    record({"automate", index, value});
}

void StubHost::beginEdit(int32_t index)
{
    record({"beginEdit", index, 0.0f});
}

void StubHost::endEdit(int32_t index)
{
    record({"endEdit", index, 0.0f});
}

void StubHost::updateDisplay()
{
    record({"updateDisplay", 0, 0.0f});
}

void StubHost::record(HostCall call)
{
    // Recorded first, so that an onCall that looks at calls already finds this one.
    calls.push_back(call);
    if (onCall)
        onCall(call);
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
