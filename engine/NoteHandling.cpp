// Note decisions: every note event goes through the note stack, which decides between a
// retriggered note and a legato move to another held key. Legato moves glide to the new pitch in
// a time that is one of the tempo divisions, chosen by PORT_SPD.

#include "engine/SoundEngine.h"

#include "engine/EngineTuning.h"
#include "engine/ParameterChoice.h"
#include "engine/VelocityMode.h"

#include <cmath>

namespace gorak {

namespace {

float noteFrequency(int32_t note, float sampleRate)
{
    const double octaves = static_cast<double>(note - kReferenceNote) * static_cast<double>(kOctavesPerSemitone);
    return static_cast<float>(std::exp2(octaves) * static_cast<double>(kReferenceNoteHz) / static_cast<double>(sampleRate));
}

/// The step that brings glideFreq from current to target in one tempo division of advances.
float glideStepToward(float target, float current, float portSpeed, float sampleRate, float tempo)
{
    const int32_t division = parameterChoice(PORT_SPD, portSpeed);
    const float advances = TempoDivisionTable[division] * sampleRate / tempo;
    return (target - current) / advances;
}

}  // namespace

void SoundEngine::noteOn(const QueuedEvent& record)
{
    noteStack.push(static_cast<uint8_t>(record.note));
    glideTarget = noteFrequency(record.note, sampleRate);

    for (int32_t s = 0; s < 2; ++s) {
        for (int32_t o = 0; o < 2; ++o)
            resetPulseWidthLfo(sections[s].oscillators[o], param(sectionParameter(s, PWM1_MODE + o)));
    }

    if (noteStack.lastHeldCount == 0) {
        glideFreq = glideTarget;
        glideStep = 0.0f;
        for (VoiceSection& section : sections) {
            section.envState = kEnvelopeAttack;
            section.lastCutoff = -1.0f;
            section.panSide ^= 1;
        }
    } else {
        glideStep = glideStepToward(glideTarget, glideFreq, param(PORT_SPD), sampleRate, tempo);
    }
    noteStack.lastHeldCount = noteStack.heldCount;

    const float velocity = record.floatValue;
    for (int32_t s = 0; s < 2; ++s) {
        VoiceSection& section = sections[s];
        section.cutoffVelFactor = velocityFactor(param(sectionParameter(s, CUTOFF12_VEL)), velocity);
        section.accentPeak = kAccentPeakFloor + kAccentPeakRange * param(sectionParameter(s, ACCENT12))
                                        * velocityFactor(param(sectionParameter(s, ACCENT12_VEL)), velocity);
        section.driveVelFactor = velocityFactor(param(sectionParameter(s, DRIVE12_VEL)), velocity);
    }
}

void SoundEngine::noteOff(const QueuedEvent& record)
{
    if (!noteStack.remove(static_cast<uint8_t>(record.note)))
        return;
    if (noteStack.heldCount == 0) {
        for (VoiceSection& section : sections)
            section.envState = kEnvelopeRelease;
    } else {
        glideTarget = noteFrequency(noteStack.mostRecent(), sampleRate);
        glideStep = glideStepToward(glideTarget, glideFreq, param(PORT_SPD), sampleRate, tempo);
    }
    noteStack.lastHeldCount = noteStack.heldCount;
}

}  // namespace gorak
