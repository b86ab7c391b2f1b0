#include "vst/SynthPlugin.h"

#include <new>

namespace gorak {

SynthPlugin::SynthPlugin(HostCallbacks* hostCallbacks, EditorServices editorServices) : host(hostCallbacks)
{
    // Cheap: hosts construct every plug-in while scanning. The editor touches no display and no
    // file until the host opens its window.
    synthEditor.reset(new (std::nothrow) SynthEditor(*this, std::move(editorServices)));
    creationFailed = synthEditor == nullptr;
}

SynthPlugin::~SynthPlugin() = default;

void SynthPlugin::setParameter(int32_t index, float value)
{
    // A value the core ignores does not move a control either.
    if (!isParameterValue(value))
        return;
    SynthCore::setParameter(index, value);
    if (synthEditor != nullptr)
        synthEditor->setParameter(index, value);
}

void SynthPlugin::setProgram(int32_t program)
{
    if (!isProgramIndex(program))
        return;
    SynthCore::setProgram(program);
    // The controls follow the loaded values, whichever thread changed the program.
    if (synthEditor != nullptr) {
        for (int32_t i = 0; i < kNumParameters; ++i)
            synthEditor->setParameter(i, param(i));
    }
}

void SynthPlugin::meterChanged(int32_t index, float value)
{
    if (synthEditor != nullptr)
        synthEditor->setMeter(index, value);
}

void SynthPlugin::setParameterAutomated(int32_t index, float value)
{
    // NaN and the infinities are no parameter values: nothing is set, and the host is not told.
    if (!isParameterValue(value))
        return;
    setParameter(index, value);
    if (host != nullptr)
        host->automate(index, value);
}

void SynthPlugin::beginEdit(int32_t index)
{
    if (host != nullptr)
        host->beginEdit(index);
}

void SynthPlugin::endEdit(int32_t index)
{
    if (host != nullptr)
        host->endEdit(index);
}

void SynthPlugin::selectProgram(int32_t program)
{
    // The host learns of the step only through the display update.
    setProgram(program);
    if (host != nullptr)
        host->updateDisplay();
}

void SynthPlugin::applyRandomPatch(const RandomPatch& patch)
{
    // The plain setParameter: the host is told once, through updateDisplay, not per value.
    for (int32_t i = 0; i < kNumParameters; ++i)
        setParameter(i, patch.values[static_cast<size_t>(i)]);
    setProgramName(patch.name.data());
    if (host != nullptr)
        host->updateDisplay();
}

}  // namespace gorak
