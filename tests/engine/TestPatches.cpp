/*
 * Builds the parameter sets that engine tests and benchmarks load, and copies a set into an
 * engine's atomic values. Each set is an array indexed by parameter, made from a short list of
 * values laid over zeros. testPatch derives its result from the full set, and storePatch writes a
 * set out in index order.
 */
#include "tests/engine/TestPatches.h"

#include <initializer_list>
#include <utility>

namespace gorak::testing {

namespace {

/// The values that are not 0.
Patch patchOf(std::initializer_list<std::pair<ParameterIndex, float>> settings)
{
    Patch patch{};
    for (const auto& [index, value] : settings)
        patch[static_cast<size_t>(index)] = value;
    return patch;
}

}  // namespace

const Patch kFullPatch = patchOf({
    {OSC1, 0.26f}, {OSC2, 0.285f}, {OSC3, 0.29f}, {OSC4, 0.285f},
    {OCT1, 0.58f}, {TUNE1, 0.375f}, {WAVE1, 0.48f}, {PWM1, 1.0f},
    {OCT2, 0.475f}, {TUNE2, 0.61f}, {WAVE2, 0.535f}, {PWM2, 1.0f},
    {CUTOFF12, 1.0f}, {RESONANCE12, 0.5f}, {ENVMOD12, 1.0f}, {DECAY12, 1.0f},
    {ACCENT12, 0.53f}, {DRIVE12, 0.05f}, {VOLUME12, 1.0f}, {PAN12, 0.0f},
    {OCT3, 0.535f}, {TUNE3, 0.45f}, {WAVE3, 0.52f}, {PWM3, 1.0f},
    {OCT4, 0.5f}, {TUNE4, 0.575f}, {WAVE4, 0.51f}, {PWM4, 1.0f},
    {CUTOFF34, 1.0f}, {RESONANCE34, 0.53f}, {ENVMOD34, 1.0f}, {DECAY34, 1.0f},
    {ACCENT34, 0.465f}, {VOLUME34, 1.0f}, {PAN34, 1.0f},
    {FX1_LEV, 0.16f}, {FX1_TIME, 0.25f}, {FX1_FBCK, 0.12f},
    {FX2_LEV, 0.4f}, {FX2_SIZE, 0.28f}, {FX2_DAMP, 0.37f},
    {PORT_SPD, 1.0f}, {MAIN_VOL, 1.0f},
});

const Patch kPlainPatch = patchOf({
    {OSC1, 1.0f},
    {OCT1, 0.5f}, {TUNE1, 0.5f}, {OCT2, 0.5f},
    {CUTOFF12, 1.0f}, {VOLUME12, 1.0f}, {PAN12, 0.5f},
    {OCT3, 0.5f}, {TUNE3, 0.5f}, {OCT4, 0.5f}, {TUNE4, 0.5f},
    {PORT_SPD, 0.46f}, {MAIN_VOL, 1.0f},
});

Patch testPatch(int32_t program)
{
    Patch patch = kFullPatch;
    // Program 30 gives 0.2 + 0.3 = 0.5 for both cutoffs, and neighbouring programs differ by 0.01.
    patch[CUTOFF12] = patch[CUTOFF34] = 0.2f + 0.01f * static_cast<float>(program);
    return patch;
}

void storePatch(const Patch& patch, std::atomic<float>* values)
{
    // values must have room for kNumParameters entries. Relaxed stores keep each value whole but
    // set no order between them, so a concurrent reader can meet a mix of old and new values.
    for (int32_t i = 0; i < kNumParameters; ++i)
        values[i].store(patch[static_cast<size_t>(i)], std::memory_order_relaxed);
}

}  // namespace gorak::testing
