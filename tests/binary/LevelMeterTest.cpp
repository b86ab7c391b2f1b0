#include "tools/host/LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gorak::host {
namespace {

constexpr double kPi = 3.14159265358979323846;

/// Faded in and out over kFadeFrames, as a sound starts and ends: a sine cut on at full level
/// would ring past full scale between the samples, which a true-peak meter rightly shows.
constexpr size_t kFadeFrames = 512;

std::vector<float> sine(double cyclesPerSample, double phase, size_t frames)
{
    std::vector<float> samples(frames);
    for (size_t n = 0; n < frames; ++n) {
        const size_t edge = std::min(n, frames - 1 - n);
        const double fade = edge >= kFadeFrames ? 1.0 : 0.5 - 0.5 * std::cos(kPi * static_cast<double>(edge) / kFadeFrames);
        samples[n] = static_cast<float>(fade * std::sin(2.0 * kPi * cyclesPerSample * static_cast<double>(n) + phase));
    }
    return samples;
}

double decibels(float magnitude)
{
    return 20.0 * std::log10(static_cast<double>(magnitude));
}

LevelMeter measured(const std::vector<float>& samples, int32_t block)
{
    LevelMeter meter;
    for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(block))
        meter.add(samples.data() + start,
                  static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), samples.size() - start)));
    return meter;
}

TEST(LevelMeterTest, TruePeakFindsThePeaksBetweenTheSamples)
{
    // A full-scale sine at a quarter of the rate, 45 degrees off: every sample is at 0.7071
    // (-3.01 dBFS) while the wave between them reaches full scale. Lower frequencies are sampled
    // near their peaks; 0.45 of the rate is as high as the four phases reach to within 0.6 dB.
    const struct {
        double cyclesPerSample, phase, samplePeakDb, truePeakDb, tolerance;
    } cases[] = {
        {0.25, kPi / 4, -3.0103, 0.0, 0.02},
        {0.01, 0.3, 0.0, 0.0, 0.01},
        {0.1, 0.5, -0.03, 0.0, 0.03},
        {0.45, 0.2, -1.3, -0.3, 0.3},
    };
    for (const auto& c : cases) {
        const LevelMeter meter = measured(sine(c.cyclesPerSample, c.phase, 4096), 512);
        EXPECT_NEAR(decibels(meter.samplePeak()), c.samplePeakDb, 1.5) << c.cyclesPerSample;
        EXPECT_NEAR(decibels(meter.truePeak()), c.truePeakDb, c.tolerance) << c.cyclesPerSample;
        EXPECT_GE(meter.truePeak(), meter.samplePeak());
    }
    const LevelMeter quarter = measured(sine(0.25, kPi / 4, 4096), 512);
    EXPECT_NEAR(decibels(quarter.samplePeak()), -3.0103, 0.001);
}

TEST(LevelMeterTest, BlocksOfAnySizeMeasureAlike)
{
    const std::vector<float> samples = sine(0.23, 1.0, 3000);
    const LevelMeter whole = measured(samples, 3000);
    for (const int32_t block : {1, 7, 11, 12, 512}) {
        const LevelMeter cut = measured(samples, block);
        EXPECT_FLOAT_EQ(cut.truePeak(), whole.truePeak()) << block;
        EXPECT_EQ(cut.samplePeak(), whole.samplePeak()) << block;
    }
}

TEST(LevelMeterTest, NonFiniteSamplesAreCountedAndLeftOutOfThePeaks)
{
    std::vector<float> samples = sine(0.01, 0.0, 4000);
    for (float& sample : samples)
        sample *= 0.5f;
    samples[100] = std::nanf("");
    samples[500] = INFINITY;
    const LevelMeter meter = measured(samples, 64);
    EXPECT_EQ(meter.nonFinite(), 2);
    EXPECT_NEAR(meter.samplePeak(), 0.5f, 1e-4f);
    EXPECT_LT(meter.truePeak(), 0.6f);
    EXPECT_FALSE(meter.silent());
}

TEST(LevelMeterTest, SilenceIsBelowMinus120DecibelsAndReadsInDecibels)
{
    std::vector<float> guard(1000, 4.0e-8f);  // what a denormal guard leaves: about -148 dBFS
    EXPECT_TRUE(measured(guard, 256).silent());
    guard[10] = 2.0e-6f;
    EXPECT_FALSE(measured(guard, 256).silent());
    EXPECT_EQ(decibelText(0.0f), "-inf");
    EXPECT_EQ(decibelText(1.0f), "+0.00");
    EXPECT_EQ(decibelText(0.5f), "-6.02");
    EXPECT_EQ(decibelText(2.0f), "+6.02");
}

}  // namespace
}  // namespace gorak::host
