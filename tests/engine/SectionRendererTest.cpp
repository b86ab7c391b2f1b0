/*
 * Tests the renderer of the two voice sections, mostly by setting a section's fields by hand and
 * rendering straight into buffers, which bypasses the event queue and the effects. plainSection
 * idles the second section and makes the first one's filter and gains neutral; a test then sets
 * envelope, oscillator or drive fields and calls renderDirect. State carries over between
 * renderDirect calls, so rendering one sample at a time counts exactly how long a release or glide
 * takes. The pitch test instead sends a note through the whole engine.
 */
#include "tests/engine/EngineFixture.h"

#include <algorithm>
#include <cmath>

namespace gorak::testing {
namespace {

class SectionRendererTest : public EngineFixture {
protected:
    /// Section 12 alone, passing its oscillator mix straight through (a0 = 1, no feedback).
    VoiceSection& plainSection()
    {
        // With the second section idle, whatever reaches the buffers comes from the first.
        view().section(1).envState = kEnvelopeIdle;
        VoiceSection& section = view().section(0);
        section.a0 = 1.0f;
        section.b1 = section.b2 = 0.0f;
        // Current gain and target are set together; otherwise the gain would glide during the
        // render and change the measured levels.
        section.gainLeft = section.gainLeftTarget = 1.0f;
        section.gainRight = section.gainRightTarget = 1.0f;
        return section;
    }
    StereoBuffer renderDirect(int32_t count)
    {
        StereoBuffer out;
        // Idle sections do not write to the buffers, so they must start at zero for silence to
        // read as a peak of 0.
        out.left.assign(static_cast<size_t>(count), 0.0f);
        out.right.assign(static_cast<size_t>(count), 0.0f);
        float* outputs[2] = {out.left.data(), out.right.data()};
        // Covers the direct call, which does not go through the engine's own render entry.
        const TruncationRounding truncation;
        view().renderSections(outputs, 0, count);
        return out;
    }
};

/// Magnitude of the signal's component at a frequency (single-bin DFT).
double magnitudeAt(const std::vector<float>& signal, double hz, double sampleRate)
{
    // The sum is not divided by the length, so results can be compared only between signals of
    // equal length.
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < signal.size(); ++i) {
        const double angle = 2.0 * 3.14159265358979 * hz * static_cast<double>(i) / sampleRate;
        re += signal[i] * std::cos(angle);
        im += signal[i] * std::sin(angle);
    }
    return std::hypot(re, im);
}

TEST_F(SectionRendererTest, Note81SoundsAt440Hz)
{
    usePlainPatch();  // OCT1 0.5 (factor 1), TUNE1 0.5, no bend
    send({noteOnEvent(0, 81)});
    render(4410);  // let the attack settle
    // At 44100 Hz this is one second, so components a whole number of hertz apart barely leak into
    // each other. That is why the magnitude at 430 Hz can serve as the floor for the 440 Hz peak.
    const StereoBuffer out = render(44100);
    double bestHz = 0.0, best = 0.0;
    for (double hz = 435.0; hz <= 445.0; hz += 0.05) {
        const double magnitude = magnitudeAt(out.left, hz, 44100.0);
        if (magnitude > best) {
            best = magnitude;
            bestHz = hz;
        }
    }
    EXPECT_NEAR(bestHz, 440.0, 0.05);
    EXPECT_GT(best, 10.0 * magnitudeAt(out.left, 430.0, 44100.0));
}

TEST_F(SectionRendererTest, ReleaseFromFullLevelEndsAfter16224Samples)
{
    VoiceSection& section = plainSection();
    section.envLevel = 1.0f;
    section.envState = kEnvelopeRelease;
    int32_t samples = 0;
    // Single-sample renders make the count exact, and the cap ends the loop if the envelope never
    // becomes idle.
    while (section.envState != kEnvelopeIdle && samples < 100000) {
        renderDirect(1);
        ++samples;
    }
    EXPECT_EQ(samples, 16224);
    EXPECT_NEAR(samples / 44100.0, 0.368, 0.001);
}

TEST_F(SectionRendererTest, AReleaseEndingInsideASliceRingsOutToItsEnd)
{
    VoiceSection& section = plainSection();
    // So close to zero that the release finishes well before the 64 samples are over.
    section.envLevel = 6.0e-8f;
    section.envState = kEnvelopeRelease;
    section.y1 = 0.25f;  // filter memory still ringing
    section.b1 = 0.5f;
    const float phaseBefore = section.oscillators[0].phase;
    // The phase moves only if the octave step, tuning factor and glide frequency are all nonzero,
    // which the phase check below depends on.
    section.oscillators[0].octaveStep = 0.5f;
    section.oscillators[0].tuneFactor = 1.0f;
    view().glideFreq() = 0.01f;
    const StereoBuffer out = renderDirect(64);
    EXPECT_EQ(section.envState, kEnvelopeIdle);
    EXPECT_NE(out.left[63], 0.0f) << "the filter rings to the end of the slice";
    EXPECT_NE(section.oscillators[0].phase, phaseBefore);
    const StereoBuffer next = renderDirect(64);
    EXPECT_EQ(next.peak(), 0.0f) << "idle from the next slice on";
}

TEST_F(SectionRendererTest, ClipLimitFollowsDriveAndAccent)
{
    struct Case {
        float drive;
        float accent;
        float limit;
    };
    // More drive lowers the limit, from 0.5 at almost none to 0.253985 at 3, while full accent at
    // the same drive brings it back to 0.5.
    const Case cases[] = {{0.001f, 0.0f, 0.5f}, {3.0f, 0.0f, 0.253985f}, {3.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.27188f}};
    for (const Case& c : cases) {
        start(44100.0f, 512);
        // Fetched after start in every pass, so the reference and the neutral settings belong to
        // the freshly started engine.
        VoiceSection& section = plainSection();
        section.envLevel = 1.0f;
        section.envState = kEnvelopeAttack;
        // The attack heads for accentPeak, so a level already equal to it stays constant and the
        // peak depends on drive and accent alone.
        section.accentPeak = 1.0f;
        section.drive = section.driveTarget = c.drive;
        section.accent = c.accent;
        OscillatorState& oscillator = section.oscillators[0];
        oscillator.lowWeight = 40.0f;  // a loud square-ish mix, far beyond any clip level
        oscillator.octaveStep = 0.5f;
        oscillator.tuneFactor = 1.0f;
        view().glideFreq() = 0.013f;
        const StereoBuffer out = renderDirect(2000);
        EXPECT_NEAR(out.peak(), c.limit, 2e-5f) << c.drive << ", " << c.accent;
    }
}

TEST_F(SectionRendererTest, WithoutDriveNothingIsShapedOrClipped)
{
    VoiceSection& section = plainSection();
    section.envLevel = 1.0f;
    section.envState = kEnvelopeAttack;
    section.accentPeak = 1.0f;
    section.oscillators[0].lowWeight = 3.0f;
    section.oscillators[0].octaveStep = 0.5f;
    section.oscillators[0].tuneFactor = 1.0f;
    view().glideFreq() = 0.01f;
    // A peak above 1 is at least twice the highest limit in the clipping cases, so no clipping can
    // have taken place.
    EXPECT_GT(renderDirect(1000).peak(), 1.0f);
}

TEST_F(SectionRendererTest, FilterTypeOneSettlesAtZeroOnAConstantInput)
{
    VoiceSection& section = plainSection();
    section.filterType = 1;
    section.a0 = 0.1f;
    section.b1 = 0.9f;  // a slow low-pass with unity gain at zero frequency
    section.envLevel = 1.0f;
    section.envState = kEnvelopeAttack;
    section.accentPeak = 1.0f;
    section.oscillators[0].lowWeight = 0.0f;
    section.oscillators[0].highWeight = 0.0f;
    section.oscMix = 0.5f;  // the mix of the previous sample; then the oscillators give 0
    renderDirect(1);
    // The filter memory shrinks by 0.9 per sample and falls below a millionth after about 132
    // samples, so 2000 leave nothing to measure.
    const StereoBuffer out = renderDirect(2000);
    EXPECT_NEAR(out.left.back(), 0.0f, 1e-6f);
}

TEST_F(SectionRendererTest, IdleSectionsSnapAndLeaveTheBuffersAlone)
{
    for (VoiceSection& section : view().sections()) {
        section.envState = kEnvelopeIdle;
        section.driveTarget = 0.7f;
        section.gainLeftTarget = 0.3f;
        section.gainRightTarget = 0.2f;
    }
    // Step and target are set so that the glide would move if samples were processed; an unchanged
    // frequency therefore shows that it stood still.
    view().glideStep() = 0.001f;
    view().glideFreq() = 0.01f;
    view().glideTarget() = 0.02f;
    const StereoBuffer out = renderDirect(100);
    EXPECT_EQ(out.peak(), 0.0f);
    EXPECT_EQ(view().glideFreq(), 0.01f) << "the glide does not move";
    EXPECT_EQ(view().section(1).drive, 0.7f);
    EXPECT_EQ(view().section(1).gainLeft, 0.3f);

    view().section(0).driveTarget = 0.1f;
    renderDirect(0);
    EXPECT_EQ(view().section(0).drive, 0.1f) << "count 0: only the snaps";
}

TEST_F(SectionRendererTest, GainsGlideTowardTheirTargets)
{
    // Fixed pan: one unit in 10 ms. Alternating: a quiet voice drops at once, a rise takes 2 ms.
    struct Case {
        float panMode;
        float envLevel;
        float from;
        float to;
        int32_t samples;
    };
    // At 44100 Hz, 10 ms is 441 samples and 2 ms is 88.2, hence 89. The last row shows that a
    // louder voice in alternating mode still falls at the slow rate.
    const Case cases[] = {{0, 0.5f, 0.0f, 1.0f, 441}, {0, 0.5f, 1.0f, 0.0f, 441},
                          {1, 0.5f, 0.0f, 1.0f, 89},  {1, 0.001f, 1.0f, 0.0f, 1},
                          {1, 0.5f, 1.0f, 0.0f, 441}};
    for (const Case& c : cases) {
        start(44100.0f, 512);
        VoiceSection& section = plainSection();
        section.panMode = static_cast<int32_t>(c.panMode);
        section.envState = kEnvelopeAttack;
        section.envLevel = section.accentPeak = c.envLevel;
        section.gainLeft = c.from;
        section.gainLeftTarget = c.to;
        int32_t samples = 0;
        // The loop waits for exact equality, so the glide must land on its target and not step
        // past it.
        while (section.gainLeft != c.to && samples < 10000) {
            renderDirect(1);
            ++samples;
        }
        EXPECT_NEAR(samples, c.samples, 1) << c.panMode << " " << c.envLevel << " " << c.from;
    }
}

TEST_F(SectionRendererTest, ARetriggerDuringTheReleaseAttacksFromThePresentLevel)
{
    VoiceSection& section = plainSection();
    section.envLevel = 0.3f;
    section.envState = kEnvelopeRelease;
    renderDirect(10);
    const float released = section.envLevel;
    view().noteOn(QueuedEvent{0, kEventNoteOn, 60, -1, 127, 1.0f});
    // Set after noteOn so that the attack heads for 0.9 whatever the note's velocity gave.
    section.accentPeak = 0.9f;
    view().section(1).envState = kEnvelopeIdle;
    renderDirect(1);
    EXPECT_GT(section.envLevel, released);
    EXPECT_LT(section.envLevel, released + 0.1f) << "no jump, no drop to 0";
}

}  // namespace
}  // namespace gorak::testing
