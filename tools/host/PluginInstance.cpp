/*
 * Turns a loaded library into a checked effect record and talks to it through the function
 * pointers in that record. instantiatePlugin comes first; dispatch and findParameter use its
 * result without testing it for null.
 */
#include "tools/host/PluginInstance.h"

#include "tools/host/HostCallback.h"
#include "tools/host/MarkedBuffer.h"

namespace gorak::host {

vst::AEffect* instantiatePlugin(const PluginLibrary& library, std::string& error)
{
    vst::AEffect* effect = library.entry(&hostCallback);
    if (effect == nullptr) {
        error = "the plug-in's " + library.entryName + " gave no effect record";
        return nullptr;
    }
    if (effect->magic != vst::kEffectMagic) {
        error = "the effect record has no VST magic";
        return nullptr;
    }
    return effect;
}

intptr_t dispatch(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                  float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

int32_t findParameter(vst::AEffect* effect, const std::string& name)
{
    for (int32_t i = 0; i < effect->numParams; ++i) {
        MarkedBuffer<256> buffer;
        dispatch(effect, vst::effGetParamName, i, 0, buffer.data());
        // The match is exact, letter case included, and of two parameters with the same name the
        // lower index wins.
        if (buffer.text() == name)
            return i;
    }
    return -1;
}

}  // namespace gorak::host
