/*
 * Checks what a new core holds before anyone configures it, and which sample rates its setter
 * takes or ignores.
 */
#include "plugin/SynthCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gorak {
namespace {

TEST(SynthCoreConstruction, StartsOnProgramZeroAt44100)
{
    SynthCore core;
    EXPECT_EQ(core.getSampleRate(), 44100.0f);
    EXPECT_EQ(core.getProgram(), 0);
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(core.getParameter(i), FactoryBank[0].values[i]) << i;
    EXPECT_TRUE(core.hasProgramBank());
}

TEST(SynthCoreLifecycle, ImplausibleSampleRatesAreRefused)
{
    SynthCore core;
    // A rate other than the 44100 a new core has, so a fall back to that default would fail too.
    core.setSampleRate(48000.0f);
    // Below 8 kHz too: at 1000 to 1233 Hz the attack grew without bound.
    for (float rate : {0.0f, -44100.0f, NAN, INFINITY, 1.0e12f, 1536001.0f, 10.0f, 1000.0f, 1233.0f, 4000.0f,
                       7999.999f})
        core.setSampleRate(rate);
    EXPECT_EQ(core.getSampleRate(), 48000.0f);
    // Both ends count as inside; the loop above holds their neighbours, 7999.999 and 1536001.
    for (float rate : {8000.0f, 1536000.0f, 96000.0f}) {
        core.setSampleRate(rate);
        EXPECT_EQ(core.getSampleRate(), rate);
    }
}

}  // namespace
}  // namespace gorak
