#include "plugin/SynthPlugin.h"

namespace gorak {

SynthPlugin::SynthPlugin(HostCallbacks* hostCallbacks) : SynthCore(hostCallbacks) {}

SynthPlugin::~SynthPlugin() = default;

void SynthPlugin::setParameter(int32_t index, float value)
{
    SynthCore::setParameter(index, value);
    if (PluginEditor* window = getEditor())
        window->setParameter(index, value);
}

void SynthPlugin::meterChanged(int32_t /*index*/, float /*value*/) {}

}  // namespace gorak
