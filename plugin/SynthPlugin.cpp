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
    SynthCore::setParameter(index, value);
    if (PluginEditor* window = getEditor())
        window->setParameter(index, value);
}

void SynthPlugin::meterChanged(int32_t index, float value)
{
    if (synthEditor != nullptr)
        synthEditor->setMeter(index, value);
}

}  // namespace gorak
