// Every sample rate the built Gorak.so accepts gives a bounded output with the factory programs:
// from the floor of 8000 Hz (and just above it) up to the high studio rates, every sample stays
// within +-4. A lower rate is refused and the previous one stays.

#include "tests/binary/GorakBinaryFixture.h"
#include "tools/host/PluginInstance.h"

namespace gorak::host {
namespace {

constexpr float kLowestRate = 8000.0f;
constexpr float kBound = 4.0f;
constexpr double kSeconds = 3.0;

/// Twelve loud notes over the render, some retriggered and some legato, with pitch bends that
/// sweep the whole range.
std::vector<TimedMidi> loudPhrase(int64_t frames)
{
    std::vector<TimedMidi> events;
    for (int32_t k = 0; k < 12; ++k) {
        const int64_t at = frames * k / 12;
        const auto note = static_cast<uint8_t>(12 + (k * 29) % 100);
        events.push_back({at, 0x90, note, 127});
        events.push_back({at, 0xE0, 0, static_cast<uint8_t>((k * 53) % 128)});
        if (k % 3 != 0)
            events.push_back({at + frames / 20, 0x80, note});
    }
    return events;
}

class SampleRateFloorTest : public GorakBinaryTest {
protected:
    float largestSample(float rate, int32_t program)
    {
        vst::AEffect* effect = switchOn(rate, 512);
        dispatch(effect, vst::effSetProgram, 0, program);
        const auto frames = static_cast<int64_t>(rate * kSeconds);
        const float largest = render(effect, frames, {{0, 512}}, loudPhrase(frames)).largestMagnitude();
        dispatch(effect, vst::effMainsChanged, 0, 0);
        dispatch(effect, vst::effClose);
        effects.pop_back();
        return largest;
    }
};

TEST_F(SampleRateFloorTest, EveryProgramStaysBoundedAtTheLowestRates)
{
    for (float rate : {kLowestRate, kLowestRate + 0.5f, kLowestRate + 1.0f, 8100.0f, 11025.0f}) {
        for (int32_t program = 0; program < 64; ++program)
            EXPECT_LE(largestSample(rate, program), kBound) << rate << " Hz, program " << program;
    }
}

TEST_F(SampleRateFloorTest, ThreeProgramsStayBoundedAtEveryCommonRate)
{
    for (float rate : {12000.0f, 16000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f,
                       192000.0f}) {
        for (int32_t program : {0, 15, 63})
            EXPECT_LE(largestSample(rate, program), kBound) << rate << " Hz, program " << program;
    }
}

TEST_F(SampleRateFloorTest, ARateBelowTheFloorIsRefusedAndThePreviousOneStays)
{
    const auto frames = static_cast<int64_t>(44100 * kSeconds);
    vst::AEffect* reference = switchOn(44100.0f, 512);
    dispatch(reference, vst::effSetProgram, 0, 15);
    const StereoRender expected = render(reference, frames, {{0, 512}}, loudPhrase(frames));
    for (float rate : {7999.0f, 4000.0f, 1200.0f, 1000.0f}) {
        vst::AEffect* effect = switchOn(44100.0f, 512);
        dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(effect, vst::effSetProgram, 0, 15);
        EXPECT_TRUE(render(effect, frames, {{0, 512}}, loudPhrase(frames)) == expected) << rate;
    }
}

}  // namespace
}  // namespace gorak::host
