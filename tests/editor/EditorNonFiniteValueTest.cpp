// NaN and the infinities on the editor's roads to the plug-in object (a control's valueChanged,
// setParameterAutomated, the plain setParameter of the random patch) are ignored like the host's:
// no value changes, no control moves, the host hears of no change, and the audio is the same to
// the last bit as without them.

#include "tests/editor/EditorFixture.h"

#include <bit>
#include <functional>
#include <cmath>
#include <limits>

namespace gorak::testing {
namespace {

using EditorNonFiniteValue = EditorFixture;

const float kNonFiniteValues[] = {
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
};

/// Plays a few notes in blocks of 512; between blocks, between(block) may change the plug-in.
std::vector<float> play(SynthPlugin& synth, const std::function<void(int32_t)>& between)
{
    synth.setSampleRate(44100.0f);
    synth.setBlockSize(512);
    synth.resume();
    std::vector<float> out(2 * 512 * 120);
    const MidiEvent notes[] = {{0, {0x90, 45, 127}}, {100, {0x90, 57, 70}}, {300, {0x80, 45, 0}}, {400, {0x80, 57, 0}}};
    for (int32_t block = 0; block < 120; ++block) {
        if (between)
            between(block);
        if (block % 30 == 0)
            synth.processEvents(&notes[(block / 30) % 4], 1);
        float* outputs[2] = {out.data() + 1024 * block, out.data() + 1024 * block + 512};
        synth.processReplacing(outputs, 512, std::nullopt);
    }
    return out;
}

TEST_F(EditorNonFiniteValue, IsIgnoredOnEveryRoadFromTheEditor)
{
    SynthPlugin reference(&host, services());
    const std::vector<float> expected = play(reference, {});

    openEditor();
    editor().idle();
    int32_t changedValues = 0;
    int32_t movedControls = 0;
    const std::vector<float> got = play(*plugin, [&](int32_t block) {
        const float bad = kNonFiniteValues[block % 4];
        for (int32_t index = 0; index < kNumParameters; ++index) {
            const float before = plugin->getParameter(index);
            plugin->setParameterAutomated(index, bad);
            plugin->setParameter(index, bad);
            if (Control* control = editor().getParamControl(index)) {
                const float shown = control->getValue();
                control->setValue(bad);  // a control that went wrong reports its value
                editor().valueChanged(control);
                control->setValue(shown);
            }
            changedValues += std::bit_cast<uint32_t>(plugin->getParameter(index)) != std::bit_cast<uint32_t>(before);
        }
        editor().idle();
        for (int32_t index = 0; index < kNumParameters; ++index) {
            if (Control* control = editor().getParamControl(index))
                movedControls += control->getValue() != plugin->getParameter(index);
        }
    });
    EXPECT_EQ(changedValues, 0);
    EXPECT_EQ(movedControls, 0);
    EXPECT_TRUE(host.callsNamed("automate").empty());
    EXPECT_TRUE(got == expected);
}

}  // namespace
}  // namespace gorak::testing
