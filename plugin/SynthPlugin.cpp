#include "plugin/SynthPlugin.h"

#include <new>

namespace gorak {

SynthPlugin::SynthPlugin(HostCallbacks* hostCallbacks, EditorServices editorServices) : SynthCore(hostCallbacks)
{
    // Cheap: hosts construct every plug-in while scanning. The editor touches no display and no
    // file until the host opens its window.
    std::unique_ptr<SynthEditor> created(new (std::nothrow) SynthEditor(this, std::move(editorServices)));
    synthEditor = created.get();
    creationFailed = created == nullptr;
    setEditor(std::move(created));
}

SynthPlugin::~SynthPlugin() = default;

void SynthPlugin::setParameter(int32_t index, float value)
{
    // A value the core ignores does not move a control either.
    if (!isParameterValue(value))
        return;
    SynthCore::setParameter(index, value);
    if (PluginEditor* window = getEditor())
        window->setParameter(index, value);
}

void SynthPlugin::setProgram(int32_t program)
{
    if (!isProgramIndex(program))
        return;
    SynthCore::setProgram(program);
    // The controls follow the loaded values, whichever thread changed the program.
    if (PluginEditor* window = getEditor()) {
        for (int32_t i = 0; i < kNumParameters; ++i)
            window->setParameter(i, param(i));
    }
}

void SynthPlugin::meterChanged(int32_t index, float value)
{
    if (synthEditor != nullptr)
        synthEditor->setMeter(index, value);
}

}  // namespace gorak
