/*
 * Rolls parameter values and a name from one random source into a patch the controller takes
 * whole.
 */
#include "editor/RandomPatch.h"

#include "editor/SynthEditor.h"

namespace gorak {

namespace {

/// 1/32767 as a 32-bit float (3.0518509e-05): 32767 gives exactly 1.0.
constexpr float kRandomScale = 1.0f / static_cast<float>(kRandomMax);

}  // namespace

RandomPatch rollRandomPatch(const RandomFunction& random)
{
    RandomPatch patch;
    for (float& value : patch.values)
        value = static_cast<float>(random()) * kRandomScale;
    // Values and name share one sequence of draws, so naming first would change both.
    PatchNameGenerator(patch.name, random);
    return patch;
}

void SynthEditor::randomPatch()
{
    controller.applyRandomPatch(rollRandomPatch(services.random));
}

}  // namespace gorak
