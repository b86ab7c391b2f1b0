// controlUpdate: once per control tick, after the tick's events, the parameter values and the
// latest note events become everything the audio-rate render needs. The expensive functions
// (exponentials, cosines) live here, not in the per-sample loop; they are evaluated in double
// precision from the single-precision values and constants, and stored as float. Those that
// depend on a value alone are computed again only when that value changed (InputMemo).

#include "engine/SoundEngine.h"

#include "engine/EngineTuning.h"
#include "engine/ParameterChoice.h"

#include <algorithm>
#include <cmath>

namespace gorak {

namespace {

constexpr double wide(float value)
{
    return static_cast<double>(value);
}

/// The per-tick factor by which the filter sweep falls to a tenth in 2.3 x decay + 0.2 seconds.
float sweepDecayPerTick(float decay, float sampleRate)
{
    const double rate = sampleRate;
    return static_cast<float>(std::pow(
        kSweepFall, (rate * kSweepTickSeconds)
                        / ((static_cast<double>(decay) * kSweepSecondsPerDecay + kSweepShortestSeconds) * rate)));
}

}  // namespace

void SoundEngine::controlUpdate()
{
    for (int32_t s = 0; s < 2; ++s) {
        VoiceSection& section = sections[s];
        auto sectionParam = [&](int32_t section12Index) { return param(sectionParameter(s, section12Index)); };

        for (int32_t o = 0; o < 2; ++o) {
            refreshOscillator(section.oscillators[o], param(oscillatorLevelParameter(s, o)),
                              param(oscillatorParameter(s, o, OCT1)), param(oscillatorParameter(s, o, TUNE1)),
                              param(oscillatorParameter(s, o, WAVE1)), param(oscillatorParameter(s, o, PWM1)));
        }

        section.filterType = switchPosition(sectionParam(FLT12_TYPE));
        section.cutoff = sectionParam(CUTOFF12);
        section.resonance = sectionParam(RESONANCE12) * kResonanceScale;
        if (section.resonanceOfQ.changed(section.resonance))
            section.q = static_cast<float>(std::exp(wide(section.resonance) * wide(kQExponentScale) - wide(kQExponentOffset)));
        section.envMod = sectionParam(ENVMOD12);
        const float decay = sectionParam(DECAY12);
        const bool decayChanged = section.decayOfSweepDecay.changed(decay);
        const bool rateChanged = section.rateOfSweepDecay.changed(sampleRate);
        if (decayChanged || rateChanged)
            section.sweepDecay = sweepDecayPerTick(decay, sampleRate);
        section.effectiveCutoff = section.cutoffVelFactor * section.cutoff;

        // Peak and resting frequencies of the sweep; recomputed only when what they depend on
        // changed. The sweep angle itself carries on, unless a retriggered note restarts it.
        const float h = section.effectiveCutoff;
        const float m = section.envMod;
        const float rho = section.resonance;
        if (h != section.lastCutoff || rho != section.lastResonance || m != section.lastEnvMod) {
            const float peakHz = static_cast<float>(std::exp(wide(kCutoffSlope) * h + wide(kPeakEnvModSlope) * m
                                                             + wide(kPeakOffset) - wide(kPeakResonanceSlope) * (1.0 - wide(rho))));
            const float restHz = static_cast<float>(std::exp(wide(kCutoffSlope) * h + wide(kRestOffset)
                                                             - wide(kRestEnvModSlope) * m
                                                             - wide(kRestResonanceSlope) * (1.0 - wide(rho))));
            section.baseAngle = restHz * kPi / sampleRate;
            section.sweepRange = peakHz * kPi / sampleRate - section.baseAngle;
            if (section.lastCutoff == -1.0f)
                section.sweep = section.sweepRange;
            section.lastCutoff = h;
            section.lastResonance = rho;
            section.lastEnvMod = m;
        }

        const float theta = section.baseAngle + section.sweep;
        section.sweep = section.sweep * section.sweepDecay;
        const float r = static_cast<float>(std::exp(-wide(theta) / wide(section.q)));
        section.b1 = static_cast<float>(2.0 * wide(r) * std::cos(2.0 * wide(theta)));
        section.b2 = -(r * r);
        section.a0 = 1.0f - section.b1 - section.b2;

        section.accent = sectionParam(ACCENT12);

        const int32_t driveStep = tableIndex(sectionParam(DRIVE12) * kQuarterWaveScale, kQuarterWaveTableSize);
        section.driveTarget = kDriveRange * section.driveVelFactor * (1.0f - panSinTable[kQuarterWaveLastIndex - driveStep]);

        section.panMode = switchPosition(sectionParam(PAN12_MODE));
        const float pan = sectionParam(PAN12);
        float position = pan;
        if (section.panMode == 1)
            position = section.panSide == 1 ? 0.5f + 0.5f * pan : 0.5f - 0.5f * pan;

        const float gain = sectionParam(VOLUME12) * param(MAIN_VOL) * channelVolume;
        const int32_t panStep = tableIndex(position * kQuarterWaveScale, kQuarterWaveTableSize);
        section.gainLeftTarget = gain * panCosTable[panStep];
        section.gainRightTarget = gain * panSinTable[panStep];
    }

    // The delay time is a tempo division; the tempo range keeps it within 32 bits, and the
    // chain limits it into the delay lines.
    const float delayLevel = param(FX1_LEV);
    const int32_t division = parameterChoice(FX1_TIME, param(FX1_TIME));
    effects.setDelay(kWetPerLevel * delayLevel, 1.0f - kWetPerLevel * delayLevel, kFeedbackPerLevel * param(FX1_FBCK),
                     static_cast<int32_t>(TempoDivisionTable[division] * sampleRate / tempo));

    const float reverbLevel = param(FX2_LEV);
    effects.setReverb(kWetPerLevel * reverbLevel, 1.0f - kWetPerLevel * reverbLevel, param(FX2_SIZE),
                      param(FX2_DAMP));

    if (bendCurrent > bendTarget)
        bendCurrent = std::max(bendCurrent - kBendStepPerTick, bendTarget);
    else if (bendCurrent < bendTarget)
        bendCurrent = std::min(bendCurrent + kBendStepPerTick, bendTarget);
    if (bendOfFactor.changed(bendCurrent))
        bendFactor = static_cast<float>(kBendFactorAtZero * std::exp(wide(bendCurrent) * kBendExponentScale * wide(kBendExponentStep)));
}

}  // namespace gorak
