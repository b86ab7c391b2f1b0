// A host that sends NaN or an infinity as a parameter value (a broken automation lane, a damaged
// project file) changes nothing in the built Gorak.so: the value is ignored, the previous one
// stays, and the audio is the same to the last bit as without it.

#include "tests/binary/GorakBinaryFixture.h"
#include "tools/host/PluginInstance.h"

#include <bit>
#include <cmath>
#include <limits>

namespace gorak::host {
namespace {

constexpr int32_t kParameterCount = 62;

const float kNonFiniteValues[] = {
    std::numeric_limits<float>::quiet_NaN(),  -std::numeric_limits<float>::quiet_NaN(),
    std::bit_cast<float>(0x7F800001u),  // a signalling NaN
    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
};

class NonFiniteParameterTest : public GorakBinaryTest {};

TEST_F(NonFiniteParameterTest, NonFiniteValuesFromTheHostChangeNothing)
{
    // Retriggered and legato notes, a bend and the effects' tails: every parameter is read.
    const std::vector<TimedMidi> phrase = {
        {0, 0x90, 45, 127},     {11025, 0x90, 57, 60}, {22050, 0x80, 45},    {22050, 0xE0, 0, 0x60},
        {33075, 0x80, 57},      {44100, 0x90, 40, 100}, {66150, 0x80, 40},
    };
    const int64_t frames = 2 * 44100;
    for (int32_t program : {0, 15, 44}) {
        vst::AEffect* reference = switchOn(44100.0f, 512);
        dispatch(reference, vst::effSetProgram, 0, program);
        const StereoRender expected = render(reference, frames, {{0, 512}}, phrase);
        ASSERT_GT(expected.largestMagnitude(), 0.01f);

        // Every bad value into every parameter before every block, from the start on.
        vst::AEffect* effect = switchOn(44100.0f, 512);
        dispatch(effect, vst::effSetProgram, 0, program);
        int32_t changed = 0;
        const StereoRender got = render(effect, frames, {{0, 512}}, phrase, [&](int64_t) {
            for (int32_t index = 0; index < kParameterCount; ++index) {
                const float before = effect->getParameter(effect, index);
                for (float bad : kNonFiniteValues)
                    effect->setParameter(effect, index, bad);
                changed += std::bit_cast<uint32_t>(effect->getParameter(effect, index)) != std::bit_cast<uint32_t>(before);
            }
        });
        EXPECT_EQ(changed, 0) << "program " << program;
        EXPECT_TRUE(got == expected) << "program " << program;

        // The program's stored values are untouched too: loading it again reads the same.
        for (int32_t index = 0; index < kParameterCount; ++index) {
            const float current = effect->getParameter(effect, index);
            dispatch(effect, vst::effSetProgram, 0, program);
            ASSERT_EQ(effect->getParameter(effect, index), current) << index;
        }
    }
}

TEST_F(NonFiniteParameterTest, FiniteValuesOutsideTheRangeAreStoredAsTheyCome)
{
    vst::AEffect* effect = switchOn(44100.0f, 512);
    for (float value : {-0.5f, 1.5f, 1.0e6f, -std::numeric_limits<float>::max()}) {
        effect->setParameter(effect, 12, value);
        EXPECT_EQ(effect->getParameter(effect, 12), value);
    }
}

}  // namespace
}  // namespace gorak::host
