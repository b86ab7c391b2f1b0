// The factory programs as a player meets them: each one played through the whole instrument, and
// the bank's values as the host stores and recalls them.

#include "plugin/FactoryBank.h"
#include "plugin/SynthCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace gorak::testing {
namespace {

constexpr int64_t kPhraseLength = 26460;  // 0.6 s at 44.1 kHz

struct TimedNote {
    int64_t position;
    uint8_t status;
    uint8_t note;
    uint8_t velocity;
};

// A bass note, a hard-struck note an octave up joined legato by a soft one, and a mid note, so
// that velocity modes, accents and glides all take part.
constexpr TimedNote kPhrase[] = {
    {0, 0x90, 36, 100},     {5292, 0x80, 36, 0},   {6615, 0x90, 48, 127},  {11025, 0x90, 55, 64},
    {13230, 0x80, 48, 0},   {17640, 0x80, 55, 0},  {18522, 0x90, 72, 100}, {22932, 0x80, 72, 0},
};

/// The phrase through the plug-in object on the program, in blocks of 512: both channels
/// interleaved.
std::vector<float> playPhrase(int32_t program)
{
    constexpr int32_t kBlock = 512;
    SynthCore core;
    core.setSampleRate(44100.0f);
    core.setBlockSize(kBlock);
    core.setProgram(program);
    core.resume();
    std::vector<float> samples;
    std::vector<float> left(kBlock), right(kBlock);
    for (int64_t start = 0; start < kPhraseLength; start += kBlock) {
        const int32_t length = static_cast<int32_t>(std::min<int64_t>(kBlock, kPhraseLength - start));
        std::vector<MidiEvent> events;
        for (const TimedNote& note : kPhrase) {
            if (note.position >= start && note.position < start + length)
                events.push_back(MidiEvent{static_cast<int32_t>(note.position - start), {note.status, note.note, note.velocity}});
        }
        core.processEvents(events.data(), static_cast<int32_t>(events.size()));
        float* outputs[2] = {left.data(), right.data()};
        core.processReplacing(outputs, length, std::nullopt);
        for (int32_t i = 0; i < length; ++i) {
            samples.push_back(left[static_cast<size_t>(i)]);
            samples.push_back(right[static_cast<size_t>(i)]);
        }
    }
    return samples;
}

// Not silent: on this phrase the quietest programs peak near 0.35, so a floor of 0.05 (-26 dBFS)
// and a mean level of 0.01 catch a program that makes nothing but a click.
constexpr float kPeakFloor = 0.05f;
constexpr double kRmsFloor = 0.01;
// Not clipping wildly: the programs peak below 0.86 on this phrase, except "303 [TY]", whose
// accent follows velocity and reaches 1.2 on the hard-struck note. Resonance, echoes and the
// equaliser's +12 dB at both ends push a program past full scale now and then; 1.5 (3.5 dB over)
// allows that and still fails a program left several dB too loud, as a driven two-section patch
// at full volumes is (peaks of 2 to 5).
constexpr float kPeakCeiling = 1.5f;

class FactoryProgramSound : public ::testing::TestWithParam<int32_t> {};

TEST_P(FactoryProgramSound, IsAudibleFiniteAndNotFarPastFullScale)
{
    const std::vector<float> samples = playPhrase(GetParam());
    size_t nonFinite = 0;
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    for (float sample : samples) {
        if (!std::isfinite(sample)) {
            ++nonFinite;
            continue;
        }
        peak = std::max(peak, std::fabs(sample));
        sumOfSquares += static_cast<double>(sample) * sample;
    }
    const double rms = std::sqrt(sumOfSquares / static_cast<double>(samples.size()));
    const char* name = FactoryBank[GetParam()].name;
    EXPECT_EQ(nonFinite, 0u) << name;
    EXPECT_GT(peak, kPeakFloor) << name;
    EXPECT_GT(rms, kRmsFloor) << name;
    EXPECT_LT(peak, kPeakCeiling) << name;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, FactoryProgramSound, ::testing::Range(0, kNumPrograms),
                         [](const ::testing::TestParamInfo<int32_t>& program) {
                             return "Program" + std::to_string(program.param);
                         });

bool keepsValuesInTheEmptyIndices(int32_t program)
{
    return program == 10 || program == 11 || (program >= 18 && program <= 33) ||
           (program >= 59 && program <= 61);
}

TEST(FactoryBankValues, EmptyIndicesHoldValuesExactlyInTheirProgramsAndAreRecalled)
{
    SynthCore core;
    for (int32_t program = 0; program < kNumPrograms; ++program) {
        core.setProgram(program);
        for (int32_t index : {UNUSED27, UNUSED51, UNUSED55, UNUSED59}) {
            const float value = FactoryBank[program].values[index];
            EXPECT_EQ(value != 0.0f, keepsValuesInTheEmptyIndices(program))
                << FactoryBank[program].name << ", index " << index;
            EXPECT_EQ(core.getParameter(index), value) << FactoryBank[program].name << ", index " << index;
        }
    }
}

TEST(FactoryBankValues, EveryValueLiesInTheParameterRange)
{
    for (const SynthProgram& program : FactoryBank) {
        for (int32_t i = 0; i < kNumParameters; ++i) {
            EXPECT_GE(program.values[i], 0.0f) << program.name << ", " << parameterName(i);
            EXPECT_LE(program.values[i], 1.0f) << program.name << ", " << parameterName(i);
        }
    }
}

TEST(FactoryBankValues, NoTwoProgramsShareTheirValues)
{
    for (int32_t a = 0; a < kNumPrograms; ++a) {
        for (int32_t b = a + 1; b < kNumPrograms; ++b) {
            EXPECT_NE(std::memcmp(FactoryBank[a].values, FactoryBank[b].values, sizeof FactoryBank[a].values), 0)
                << FactoryBank[a].name << " and " << FactoryBank[b].name;
        }
    }
}

}  // namespace
}  // namespace gorak::testing
