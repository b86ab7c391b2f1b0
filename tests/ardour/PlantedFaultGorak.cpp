// Planted faults for the Ardour test: a plug-in that loads the real Gorak (whose path is built
// in), hands the host Gorak's own record, and spoils what Gorak renders. The scan, the
// parameters and the programs are Gorak's; only the exports are wrong, and the Ardour test must
// report them on its first try. GORAK_PLANTED_FAULT chooses the fault: "silent" silences
// everything; "late" plays everything GORAK_PLANTED_DELAY frames late (through processReplacing,
// which Ardour calls), as if Gorak took in its notes that late.

#include "vst/VstAbi.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifndef GORAK_PLUGIN_PATH
#error "GORAK_PLUGIN_PATH names the plug-in to spoil"
#endif

namespace {

vst::ProcessProc gorakProcessReplacing = nullptr;
vst::ProcessProc gorakProcess = nullptr;

// The delay line of the late fault: each channel's last frames, played out in turn.
std::vector<float> delayed[2];
size_t delayPosition = 0;

void silence(float** outputs, int32_t sampleFrames)
{
    if (outputs == nullptr || sampleFrames <= 0)
        return;
    for (int c = 0; c < 2; ++c) {
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(sampleFrames));
    }
}

void delay(float** outputs, int32_t sampleFrames)
{
    if (outputs == nullptr || sampleFrames <= 0 || delayed[0].empty())
        return;
    const size_t length = delayed[0].size();
    for (int32_t i = 0; i < sampleFrames; ++i) {
        for (int c = 0; c < 2; ++c) {
            if (outputs[c] != nullptr)
                std::swap(outputs[c][i], delayed[c][delayPosition]);
        }
        delayPosition = (delayPosition + 1) % length;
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

void VST_CALLBACK delayedReplacing(vst::AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    gorakProcessReplacing(effect, inputs, outputs, sampleFrames);
    delay(outputs, sampleFrames);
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
    const char* fault = std::getenv("GORAK_PLANTED_FAULT");
    if (fault != nullptr && std::string(fault) == "late") {
        const char* frames = std::getenv("GORAK_PLANTED_DELAY");
        const long length = frames != nullptr ? std::strtol(frames, nullptr, 10) : 0;
        for (std::vector<float>& line : delayed)
            line.assign(length > 0 ? static_cast<size_t>(length) : 0, 0.0f);
        effect->processReplacing = delayedReplacing;
    } else {
        effect->processReplacing = silencedReplacing;
        effect->process = silencedAccumulating;
    }
    return effect;
}
