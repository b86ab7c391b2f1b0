#include "editor/PatchNameGenerator.h"
#include "editor/SynthEditor.h"
#include "plugin/PluginBase.h"

namespace gorak {

namespace {

/// 1/32767 as a 32-bit float (3.0518509e-05): 32767 gives exactly 1.0.
constexpr float kRandomScale = 1.0f / static_cast<float>(kRandomMax);

}  // namespace

void SynthEditor::randomPatch()
{
    // The plain setParameter: the host is told once, through updateDisplay, not per value.
    for (int32_t i = 0; i < kNumParameters; ++i)
        plugin->setParameter(i, static_cast<float>(services.random()) * kRandomScale);
    PatchNameBuffer name;
    PatchNameGenerator(name, services.random);
    plugin->setProgramName(name.data());
    plugin->updateDisplay();
}

}  // namespace gorak
