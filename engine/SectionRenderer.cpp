// renderSections: the audio-rate half of the voice. Per sample and sounding section: drive and
// gain smoothing, the two-pole filter on the envelope-weighted oscillator mix of the previous
// sample, the sine shaper and clipper, the pan gains, the glide advance, the oscillator pair
// step and the amplitude envelope, in that order. Section 12 renders the whole slice before
// section 34, and both advance the glide: section 34 walks it one slice further along.
//
// renderSection is that order sample by sample, the definition of the sound; its steps are the
// units of engine/voice/. At a vector kernel level the same units run in passes over pieces of
// the slice (SectionPasses.cpp), with the same numbers.

#include "engine/SoundEngine.h"

#include "engine/ChannelsApart.h"
#include "engine/voice/SectionSample.h"
#include "engine/voice/Sine.h"

namespace gorak {

namespace {

/// An idle section's drive and gains stand at their targets, so a new note starts there.
inline void snapToTargets(VoiceSection& section)
{
    section.drive = section.driveTarget;
    section.gainLeft = section.gainLeftTarget;
    section.gainRight = section.gainRightTarget;
}

}  // namespace

void SoundEngine::renderSections(float* const outputs[2], int32_t start, int32_t count)
{
    if (count <= 0) {
        for (VoiceSection& section : sections) {
            if (section.envState == kEnvelopeIdle)
                snapToTargets(section);
        }
        return;
    }
    if (slice.rendered == 0)
        beginSlice(count);
    // Side by side piece by piece only when the channels lie apart: with overlapping channels a
    // sample can take its two sections' additions through both channels, in an order that
    // depends on how far each section has come.
    if (kernels != nullptr && slice.sounding[0] && slice.sounding[1]
        && channelsApart(outputs[0] + start, outputs[1] + start, count)) {
        renderBothSectionsInPasses(outputs, start, count);
    } else {
        for (int32_t s = 0; s < 2; ++s) {
            VoiceSection& section = sections[s];
            if (!slice.sounding[s])
                snapToTargets(section);
            else if (kernels != nullptr)
                renderSectionInPasses(section, slice.glide[s], outputs, start, count);
            else
                renderSection(section, slice.glide[s], outputs, start, count);
        }
    }
    slice.rendered += count;
    if (slice.rendered >= slice.length)
        finishSlice();
}

void SoundEngine::beginSlice(int32_t count)
{
    slice.length = nextSliceLength > count ? nextSliceLength : count;
    nextSliceLength = 0;
    slice.rendered = 0;
    for (int32_t s = 0; s < 2; ++s)
        slice.sounding[s] = sections[s].envState != kEnvelopeIdle;
    // Section 34 takes up the glide where section 12 leaves it at the end of the slice.
    slice.glide[0] = GlideCursor{glideFreq, glideStep};
    slice.glide[1] = slice.glide[0];
    if (slice.sounding[0]) {
        for (int32_t i = 0; i < slice.length && slice.glide[1].step != 0.0f; ++i)
            slice.glide[1].advance(glideTarget);
    }
}

void SoundEngine::finishSlice()
{
    if (slice.sounding[1] || slice.sounding[0]) {
        const GlideCursor& last = slice.glide[slice.sounding[1] ? 1 : 0];
        glideFreq = last.freq;
        glideStep = last.step;
    }
    slice.rendered = 0;
}

void SoundEngine::renderSection(VoiceSection& section, GlideCursor& glide, float* const outputs[2], int32_t start,
                                int32_t count)
{
    const RenderRates rates(sampleRate);
    const double inversePi = runtimeInversePi();
    // The section's state in locals: the output buffers are floats too and could otherwise
    // alias it.
    SectionOutput output(section);
    SectionSource source(section, glide, bendFactor);
    for (int32_t i = start; i < start + count; ++i) {
        // Drive and gains toward their targets, the filter on the mix and the level the previous
        // sample left, the shaper and clipper, the pan gains into the outputs; then the glide,
        // the oscillator pair and the envelope.
        output.render(source.envLevel, source.oscMix, outputs[0][i], outputs[1][i], rates, inversePi);
        source.advance(glideTarget, rates);
    }
    output.store(section);
    source.store(section, glide);
}

}  // namespace gorak
