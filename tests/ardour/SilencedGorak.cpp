// A planted fault for the Ardour test: a plug-in that loads the real Gorak (whose path is built
// in), hands the host Gorak's own record, and silences everything Gorak renders. The scan, the
// parameters and the programs are Gorak's; only the exports are silent, which the Ardour test
// must report on its first try.

#include "vst/VstAbi.h"

#include <dlfcn.h>

#include <cstring>

#ifndef GORAK_PLUGIN_PATH
#error "GORAK_PLUGIN_PATH names the plug-in to silence"
#endif

namespace {

vst::ProcessProc gorakProcessReplacing = nullptr;
vst::ProcessProc gorakProcess = nullptr;

void silence(float** outputs, int32_t sampleFrames)
{
    if (outputs == nullptr || sampleFrames <= 0)
        return;
    for (int c = 0; c < 2; ++c) {
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(sampleFrames));
    }
}

void VST_CALLBACK silencedReplacing(vst::AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    gorakProcessReplacing(effect, inputs, outputs, sampleFrames);
    silence(outputs, sampleFrames);
}

void VST_CALLBACK silencedAccumulating(vst::AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    gorakProcess(effect, inputs, outputs, sampleFrames);
    silence(outputs, sampleFrames);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback host)
{
    void* library = dlopen(GORAK_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    auto entry = reinterpret_cast<vst::EntryProc>(dlsym(library, "main"));
    vst::AEffect* effect = entry != nullptr ? entry(host) : nullptr;
    if (effect == nullptr)
        return nullptr;
    gorakProcessReplacing = effect->processReplacing;
    gorakProcess = effect->process;
    effect->processReplacing = silencedReplacing;
    effect->process = silencedAccumulating;
    return effect;
}
