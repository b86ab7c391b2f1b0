/*
 * Checks what SynthCore tells a host about its parameters: names, value text and labels written
 * into the caller's buffer, and values stored and fetched by index. Every buffer is filled with
 * non-zero bytes before the call, so a missing terminator or an overrun shows up. The tests also
 * step outside the 62 valid indices, where text comes back empty, writes change nothing and reads
 * give 0.
 */
#include "plugin/HostText.h"
#include "plugin/SynthCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace gorak {
namespace {

class ParameterTest : public ::testing::Test {
protected:
    SynthCore core;

    std::string name(int32_t index)
    {
        char text[64];
        memset(text, 'x', sizeof text);
        core.getParameterName(index, text);
        return text;
    }
    std::string display(int32_t index)
    {
        char text[64];
        memset(text, 'x', sizeof text);
        core.getParameterDisplay(index, text);
        return text;
    }
};

TEST_F(ParameterTest, NamesAreTheTableByteForByte)
{
    const char* expected[kNumParameters] = {
        "OSC1", "OSC2", "OSC3", "OSC4", "OCT1", "TUNE1", "WAVE1", "PWM1", "OCT2", "TUNE2", "WAVE2",
        "PWM2", "CUTOFF12", "RESONANCE12", "ENVMOD12", "DECAY12", "ACCENT12", "DRIVE12", "VOLUME12",
        "PAN12", "PWM1_MODE", "PWM2_MODE", "FLT12_TYPE", "CUTOFF12_VEL", "ACCENT12_VEL",
        "DRIVE12_VEL", "PAN12_MODE", "", "OCT3", "TUNE3", "WAVE3", "PWM3", "OCT4", "TUNE4", "WAVE4",
        "PWM4", "CUTOFF34", "RESONANCE34", "ENVMOD34", "DECAY34", "ACCENT34", "DRIVE34", "VOLUME34",
        "PAN34", "PWM3_MODE", "PWM4_MODE", "FLT34_TYPE", "CUTOFF34_VEL", "ACCENT34_VEL",
        "DRIVE34_VEL", "PAN34_MODE", "", "FX1_LEV", "FX1_TIME", "FX1_FBCK", "", "FX2_LEV",
        "FX2_SIZE", "FX2_DAMP", "", "PORT_SPD", "MAIN_VOL"};
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(name(i), expected[i]) << "index " << i;
    EXPECT_EQ(name(-1), "");
    EXPECT_EQ(name(62), "");
}

TEST_F(ParameterTest, DisplayIsTwoDecimalsAndLabelIsEmpty)
{
    struct Case {
        float value;
        const char* text;
    };
    // 0.125 is exact in binary and so a true tie, which goes to the even digit: 0.12, not 0.13.
    // The last two rows show that values outside 0..1 are printed as they are.
    const Case cases[] = {{0.5f, "0.50"}, {0.0f, "0.00"}, {1.0f, "1.00"}, {0.125f, "0.12"},
                          {0.3333f, "0.33"}, {-0.25f, "-0.25"}, {7.0f, "7.00"}};
    for (const Case& c : cases) {
        core.setParameter(FX2_SIZE, c.value);
        EXPECT_EQ(display(FX2_SIZE), c.text) << c.value;
    }
    for (int32_t i : {0, 27, 61}) {
        char label[8] = "garbage";
        core.getParameterLabel(i, label);
        EXPECT_STREQ(label, "");
    }
    EXPECT_EQ(display(62), "");
}

TEST_F(ParameterTest, DisplayOfAnyFloatFitsTheHostBuffer)
{
    // Written out with two decimals, the largest float needs 39 digits before the point, and
    // -1.0e20 comes to 25 characters, two more than the 23 that fit beside the terminator.
    for (float value : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -1.0e20f}) {
        core.setParameter(OSC1, value);
        char text[64];
        memset(text, 'x', sizeof text);
        core.getParameterDisplay(OSC1, text);
        EXPECT_LE(strlen(text), kParameterTextCapacity - 1);
        // The byte just past the capacity must still hold its fill; the 64-byte array keeps a
        // modest overrun inside the test's own memory.
        EXPECT_EQ(text[kParameterTextCapacity], 'x') << "wrote past 24 bytes";
    }
}

TEST_F(ParameterTest, SetAndGetStoreUnclampedValuesAndIgnoreBadIndices)
{
    core.setParameter(CUTOFF12, 0.3f);
    EXPECT_EQ(core.getParameter(CUTOFF12), 0.3f);
    core.setParameter(UNUSED27, 0.75f);
    EXPECT_EQ(core.getParameter(UNUSED27), 0.75f);
    core.setParameter(OSC2, 1.5f);
    EXPECT_EQ(core.getParameter(OSC2), 1.5f);

    // The snapshot catches a write to a bad index that lands on some other parameter instead of
    // being dropped.
    float before[kNumParameters];
    for (int32_t i = 0; i < kNumParameters; ++i)
        before[i] = core.getParameter(i);
    core.setParameter(62, 0.9f);
    core.setParameter(-1, 0.9f);
    core.setParameter(std::numeric_limits<int32_t>::min(), 0.9f);
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(core.getParameter(i), before[i]) << i;
    EXPECT_EQ(core.getParameter(62), 0.0f);
    EXPECT_EQ(core.getParameter(-1), 0.0f);
}

}  // namespace
}  // namespace gorak
