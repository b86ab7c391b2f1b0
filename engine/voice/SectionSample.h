#pragma once
// A sounding section's sample, in the order that defines it, in two halves. The output half takes
// the oscillator mix and the envelope level the previous sample left: the drive and the gains
// move toward their targets, the filter takes the mix weighted by the level, the drive shapes and
// clips, the gains carry the result into the outputs. The source half then moves the glide, steps
// the oscillator pair and the envelope. The per-sample loop runs both halves sample by sample; the
// passes run the source half's steps over a piece of samples first, and the output half after
// them.

#include "engine/GlideCursor.h"
#include "engine/RenderRates.h"
#include "engine/VoiceSection.h"
#include "engine/voice/DriveStage.h"
#include "engine/voice/Envelope.h"
#include "engine/voice/Oscillator.h"
#include "engine/voice/PanGains.h"
#include "engine/voice/TwoPoleFilter.h"

namespace gorak {
namespace {

struct SectionOutput {
    explicit SectionOutput(const VoiceSection& section)
        : filter{section.y1, section.y2, section.a0, section.b1, section.b2, section.filterType == 1},
          drive(section.drive, section.driveTarget, section.accent),
          gains{section.gainLeft, section.gainRight, section.gainLeftTarget, section.gainRightTarget,
                section.panMode == 1}
    {
    }

    void store(VoiceSection& section) const
    {
        section.y1 = filter.y1;
        section.y2 = filter.y2;
        section.drive = drive.drive;
        section.gainLeft = gains.left;
        section.gainRight = gains.right;
    }

    /// The output half of a sample.
    void render(float envLevel, float oscMix, float& left, float& right, const RenderRates& rates, double inversePi)
    {
        drive.smooth(rates.driveStep);
        gains.smooth(envLevel, rates.gainStep);
        const float signal = drive.apply(filter.step(envLevel * oscMix), inversePi);
        gains.addTo(signal, left, right);
    }

    /// Drive and gains at their targets: the smoothing gives the same numbers on every sample.
    bool steady() const { return drive.atTarget() && gains.atTargets(); }

    TwoPoleFilter<float> filter;
    DriveStage drive;
    PanGains gains;
};

struct SectionSource {
    SectionSource(const VoiceSection& section, const GlideCursor& glideOfSection, float bendFactor)
        : oscillatorA(section.oscillators[0], bendFactor), oscillatorB(section.oscillators[1], bendFactor),
          glide(glideOfSection), oscMix(section.oscMix), envLevel(section.envLevel), envState(section.envState),
          accentPeak(section.accentPeak)
    {
    }

    void store(VoiceSection& section, GlideCursor& glideOfSection) const
    {
        section.oscillators[0].phase = oscillatorA.phase;
        section.oscillators[1].phase = oscillatorB.phase;
        section.oscMix = oscMix;
        section.envLevel = envLevel;
        section.envState = envState;
        glideOfSection = glide;
    }

    /// The source half of a sample. A release that ends here leaves the section rendering, with a
    /// zero envelope, to the end of the slice; it is idle from the next slice on.
    void advance(float glideTarget, const RenderRates& rates)
    {
        glide.advance(glideTarget);
        oscMix = oscillatorA.sample(glide.freq) + oscillatorB.sample(glide.freq);
        advanceEnvelope(envLevel, envState, accentPeak, rates.attack, rates.release);
    }

    OscillatorStep oscillatorA;
    OscillatorStep oscillatorB;
    GlideCursor glide;
    float oscMix;
    float envLevel;
    int32_t envState;
    float accentPeak;
};

}  // namespace
}  // namespace gorak
