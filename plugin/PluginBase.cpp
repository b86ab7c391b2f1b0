/*
 * Gives the neutral answers of a plug-in that overrides nothing, and passes the plug-in's own
 * requests on to the host. Text queries write an empty string, so the caller's buffer is always
 * terminated. Host calls go through a pointer that may be null, which each of them tests first.
 */
#include "plugin/PluginBase.h"

#include "plugin/HostText.h"

#include <cmath>

namespace gorak {

PluginBase::PluginBase(HostCallbacks* hostCallbacks, int32_t programCount, int32_t parameterCount)
    : host(hostCallbacks)
{
    pluginProperties.numPrograms = programCount;
    pluginProperties.numParams = parameterCount;
}

PluginBase::~PluginBase() = default;

void PluginBase::setProgram(int32_t program)
{
    // Stores the number without a range check; an override has to reject invalid programs itself.
    curProgram.store(program, std::memory_order_relaxed);
}

void PluginBase::getProgramName(char* name)
{
    copyText(name, "", kProgramNameCapacity);
}

void PluginBase::getParameterLabel(int32_t /*index*/, char* label)
{
    copyText(label, "", kParameterTextCapacity);
}

void PluginBase::getParameterDisplay(int32_t /*index*/, char* text)
{
    copyText(text, "", kParameterTextCapacity);
}

void PluginBase::getParameterName(int32_t /*index*/, char* name)
{
    copyText(name, "", kParameterTextCapacity);
}

bool PluginBase::getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* name)
{
    copyText(name, "", kProgramNameCapacity);
    return false;
}

void PluginBase::setParameterAutomated(int32_t index, float value)
{
    // NaN and the infinities are no parameter values: nothing is set, and the host is not told.
    if (!std::isfinite(value))
        return;
    // The virtual call comes first, so a host that reads the parameter back during automate finds
    // the new value.
    setParameter(index, value);
    if (host != nullptr)
        host->automate(index, value);
}

void PluginBase::wantEvents(int32_t filter)
{
    if (host != nullptr)
        host->wantEvents(filter);
}

const TimeInfo* PluginBase::getTimeInfo(int32_t mask)
{
    // Null means either no host or no time record from it, so callers must test the result.
    return host != nullptr ? host->getTimeInfo(mask) : nullptr;
}

void PluginBase::beginEdit(int32_t index)
{
    if (host != nullptr)
        host->beginEdit(index);
}

void PluginBase::endEdit(int32_t index)
{
    if (host != nullptr)
        host->endEdit(index);
}

void PluginBase::updateDisplay()
{
    if (host != nullptr)
        host->updateDisplay();
}

void PluginBase::setEditor(std::unique_ptr<PluginEditor> newEditor)
{
    // Destroys any editor held before; passing null removes it and clears hasEditor.
    editor = std::move(newEditor);
    pluginProperties.hasEditor = editor != nullptr;
}

}  // namespace gorak
