/*
 * Measures sine() against the double-precision library sine over -60 to 60, once in each rounding
 * mode, and then checks single arguments. The sweep keeps the worst distance per mode, so a
 * failure gives one figure and not thousands.
 */
#include "engine/voice/Sine.h"
#include "engine/TruncationRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace gorak {
namespace {

/// Distance in units of the last place between two floats of the same sign.
int64_t ulpDistance(float a, float b)
{
    int32_t ia, ib;
    // For floats of one sign the bit patterns, read as integers, rise with the magnitude, so their
    // difference counts the steps between them.
    memcpy(&ia, &a, sizeof ia);
    memcpy(&ib, &b, sizeof ib);
    return std::llabs(static_cast<int64_t>(ia) - static_cast<int64_t>(ib));
}

TEST(Sine, StaysWithinAUnitInTheLastPlaceUnderBothRoundings)
{
    for (bool truncating : {false, true}) {
        int64_t worst = 0;
        for (float x = -60.0f; x < 60.0f; x += 0.000917f) {
            const double exact = std::sin(static_cast<double>(x));
            if (std::fabs(exact) < 1e-4)
                continue;  // near the zeros the float argument itself decides the digits
            float ours;
            if (truncating) {
                // The guard covers the call alone; the reference value and its narrowing to float
                // stay outside it.
                const TruncationRounding truncation;
                ours = sine(x);
            } else {
                ours = sine(x);
            }
            worst = std::max(worst, ulpDistance(ours, static_cast<float>(exact)));
        }
        EXPECT_LE(worst, 1) << (truncating ? "truncating" : "to nearest");
    }
}

TEST(Sine, SpecialArguments)
{
    EXPECT_EQ(sine(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(sine(1.5707964f), 1.0f);
    EXPECT_FLOAT_EQ(sine(-1.5707964f), -1.0f);
    // The float nearest pi lies about 8.7e-8 above it, so the result is not exactly 0.
    EXPECT_NEAR(sine(3.1415927f), 0.0f, 1e-6f);
    EXPECT_EQ(sine(1.0e9f), 0.0f) << "beyond the range the reduction keeps exact";
    EXPECT_TRUE(std::isnan(sine(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(sine(std::numeric_limits<float>::quiet_NaN())));
    for (float x : {0.1f, 2.5f, 17.25f, 1000.5f})
        EXPECT_EQ(sine(-x), -sine(x)) << x;
}

}  // namespace
}  // namespace gorak
