#include "plugin/FactoryBank.h"

#include <cstddef>
#include <initializer_list>

namespace gorak {

namespace {

struct Setting {
    ParameterIndex parameter;
    float value;
};

/// A program from its name and the values that are not 0.
template <size_t N>
constexpr SynthProgram program(const char (&name)[N], std::initializer_list<Setting> settings)
{
    // N counts the terminating zero: "303 [TY]" has 8 characters and N is 9. A name that is too
    // long stops the build instead of being cut.
    static_assert(N <= kProgramNameFieldSize, "program names hold at most 31 characters");
    // Clears the whole record, so the rest of the name field and the parameters not listed below
    // are zero.
    SynthProgram result{};
    for (size_t i = 0; i < N; ++i)
        result.name[i] = name[i];
    // Settings are placed by index, so their order in the list is free; if a parameter were listed
    // twice, the later value would win.
    for (const Setting& setting : settings)
        result.values[setting.parameter] = setting.value;
    return result;
}

// clang-format off
constexpr SynthProgram kINeedMore = program("I need more [TY]", {
    {OSC1, 0.26f}, {OSC2, 0.285f}, {OSC3, 0.29f}, {OSC4, 0.285f},
    {OCT1, 0.58f}, {TUNE1, 0.375f}, {WAVE1, 0.48f}, {PWM1, 1.0f},
    {OCT2, 0.475f}, {TUNE2, 0.61f}, {WAVE2, 0.535f}, {PWM2, 1.0f},
    {CUTOFF12, 1.0f}, {RESONANCE12, 0.5f}, {ENVMOD12, 1.0f}, {DECAY12, 1.0f},
    {ACCENT12, 0.53f}, {DRIVE12, 0.05f}, {VOLUME12, 1.0f}, {PAN12, 0.0f},
    {OCT3, 0.535f}, {TUNE3, 0.45f}, {WAVE3, 0.52f}, {PWM3, 1.0f},
    {OCT4, 0.5f}, {TUNE4, 0.575f}, {WAVE4, 0.51f}, {PWM4, 1.0f},
    {CUTOFF34, 1.0f}, {RESONANCE34, 0.53f}, {ENVMOD34, 1.0f}, {DECAY34, 1.0f},
    {ACCENT34, 0.465f}, {DRIVE34, 0.0f}, {VOLUME34, 1.0f}, {PAN34, 1.0f},
    {FX1_LEV, 0.16f}, {FX1_TIME, 0.25f}, {FX1_FBCK, 0.12f},
    {FX2_LEV, 0.4f}, {FX2_SIZE, 0.28f}, {FX2_DAMP, 0.37f},
    {PORT_SPD, 1.0f}, {MAIN_VOL, 1.0f},
});

// Stands at position 15 of the bank. OSC2, OSC3 and OSC4 are not listed and are therefore 0.
constexpr SynthProgram k303 = program("303 [TY]", {
    {OSC1, 1.0f},
    {OCT1, 0.475f}, {TUNE1, 0.495f}, {WAVE1, 0.495f},
    {WAVE2, 1.0f},
    {CUTOFF12, 1.0f}, {RESONANCE12, 0.905f}, {ENVMOD12, 0.54f}, {ACCENT12, 1.0f},
    {DRIVE12, 0.17f}, {VOLUME12, 0.62f}, {PAN12, 0.47f},
    {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f},
    {FX1_LEV, 0.215f}, {FX1_TIME, 0.34f},
    {FX2_LEV, 0.355f},
    {PORT_SPD, 1.0f}, {MAIN_VOL, 1.0f},
});

}  // namespace

// One row per program, in program order. tools/bank/analyse_bank.py measures every program
// through the plug-in, on its design phrases and on a spread of lines from E1 to C5 (80 to 160
// BPM, velocities 40 to 127, staccato and legato); tests/bank holds the bank to the limits these
// rules keep (tools/bank/limits.py).
// - Levels: MAIN_VOL and the section volumes put each program at about -16.5 LUFS on the design
//   phrases, unless its true peak on some line of the spread would then come within 1.4 dB of
//   full scale: such a program sits lower, by as much as that takes. "Background 303s..." sits
//   4.5 LU below the rest.
// - Low notes: the equaliser lifts the lows by up to 12 dB, so a sound played from E1 is louder
//   and peakier than the same sound two octaves up. Leads and pads keep their sub octaves soft
//   and their reverb short enough that a held low note does not build up. An oscillator two
//   octaves down (10.3 Hz on E1, which no speaker plays and which eats the headroom) stays a
//   minor part of the sound.
// - No offset: a gapped saw wider than its narrowest width is lopsided, and the equaliser's
//   +12 dB at 0 Hz multiplies that by four. Gapped saws therefore keep the narrowest width (PWMn 0
//   with PWMn_MODE 1.0), and pulse-width movement is left to the narrow pulse, whose mean is 0 at
//   every width. The shaper and clipper turn any lopsided wave into an offset too; a driven
//   section plays split ramps, whose halves mirror each other, or is driven lightly.
// - Mono: sections are panned no further apart than the sound can stand in a mono sum, and the
//   reverb, whose two sides are unrelated, is kept to a share the sum does not lose.
// - Basses repeat evenly: their oscillators are in tune with each other (a detune beats, so that
//   repeats of one note come out louder or softer), pulse widths restart at each note, and both
//   sections share their accent, so that they fall silent and resume together.
// - Basses are dry, so that the rests of a staccato line stay clear: no echoes, and a small room
//   with FX2_LEV at 0.1 at most. "FXBass" and "DelayBnL" keep the echoes they are named
//   for.
// - An oscillator whose shape depends on the pulse width but whose LFO stands (PWMn 0) resets
//   the LFO at each note (PWMn_MODE 1.0), so that it sounds the same whichever program played
//   before: the LFO phases carry over from program to program.
// - Programs 10, 11, 18 to 33 and 59 to 61 hold values in the four indices that nothing reads
//   (27, 51, 55 and 59); they are stored and recalled like any other value.
constexpr ProgramBank FactoryBank = {{
    kINeedMore,
    // Juno-style pulse tone: pulse-width-modulated pulses over saws an octave down, two detuned
    // sections panned apart, quarter-note echoes.
    program("Almost JunoX [TY]", {
        {OSC1, 0.55f}, {OSC2, 0.35f}, {OSC3, 0.55f}, {OSC4, 0.35f},
        {OCT1, 0.5f}, {TUNE1, 0.48f}, {WAVE1, 1.0f}, {PWM1, 0.35f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.78f}, {RESONANCE12, 0.3f}, {ENVMOD12, 0.3f}, {DECAY12, 0.5f},
        {ACCENT12, 0.5f}, {VOLUME12, 0.8f}, {PAN12, 0.25f},
        {OCT3, 0.5f}, {TUNE3, 0.52f}, {WAVE3, 1.0f}, {PWM3, 0.27f},
        {OCT4, 0.3f}, {TUNE4, 0.505f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.76f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.3f}, {DECAY34, 0.55f},
        {ACCENT34, 0.5f}, {VOLUME34, 0.8f}, {PAN34, 0.75f},
        {FX1_LEV, 0.25f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.25f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.5f}, {FX2_DAMP, 0.45f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.719f},
    }),
    // Fat dance bass: a saw and its octave through a fast, strongly resonant pluck over a driven
    // sub split ramp, all in tune; a small room, no echoes.
    program("Fat Dancefloor [TY]", {
        {OSC1, 0.6f}, {OSC2, 0.35f}, {OSC3, 0.6f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.56f}, {RESONANCE12, 0.8f}, {ENVMOD12, 0.75f}, {DECAY12, 0.18f},
        {ACCENT12, 0.7f}, {VOLUME12, 0.8f}, {PAN12, 0.4f},
        {ACCENT12_VEL, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.5f}, {DECAY34, 0.25f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.4f}, {VOLUME34, 0.7f}, {PAN34, 0.6f},
        {ACCENT34_VEL, 1.0f},
        {FX1_TIME, 0.3f}, {FX1_FBCK, 0.3f},
        {FX2_LEV, 0.08f}, {FX2_SIZE, 0.4f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.95f}, {MAIN_VOL, 0.268f},
    }),
    // Chip-tune pulses an octave up through an open high-pass, with eighth-note echoes in a wide
    // room.
    program("ATARI in space [TY]", {
        {OSC1, 0.6f}, {OSC2, 0.3f}, {OSC3, 0.4f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.9f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2, 0.1f}, {PWM2_MODE, 0.5f},
        {CUTOFF12, 0.1f}, {ENVMOD12, 0.2f}, {DECAY12, 0.2f},
        {ACCENT12, 0.6f}, {VOLUME12, 1.0f}, {PAN12, 0.5f},
        {FLT12_TYPE, 1.0f},
        {OCT3, 0.5f}, {TUNE3, 0.505f}, {WAVE3, 1.0f}, {PWM3, 0.6f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.2f}, {ENVMOD34, 0.2f}, {DECAY34, 0.2f},
        {ACCENT34, 0.5f}, {VOLUME34, 1.0f}, {PAN34, 0.8f},
        {FLT34_TYPE, 1.0f}, {PAN34_MODE, 1.0f},
        {FX1_LEV, 0.55f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.55f},
        {FX2_LEV, 0.35f}, {FX2_SIZE, 0.85f}, {FX2_DAMP, 0.3f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.814f},
    }),
    // Squelchy "meow" bass: a saw and a sub pulse through one nearly ringing low-pass that sweeps
    // down from wide open over half a second, lightly driven.
    program("Cat Bass [TY]", {
        {OSC1, 0.75f}, {OSC2, 0.3f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.15f}, {RESONANCE12, 0.95f}, {ENVMOD12, 1.0f}, {DECAY12, 0.5f},
        {ACCENT12, 0.85f}, {DRIVE12, 0.12f}, {VOLUME12, 0.587f}, {PAN12, 0.5f},
        {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.627f},
    }),
    // Drone: four oscillators in four octaves, each pulse width drifting at its own slow rate,
    // quarter-note echoes in a long hall, the slowest glide.
    program("4 OSC Drone [TY]", {
        {OSC1, 0.45f}, {OSC2, 0.45f}, {OSC3, 0.45f}, {OSC4, 0.35f},
        {OCT1, 0.1f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 0.04f},
        {OCT2, 0.5f}, {TUNE2, 0.49f}, {WAVE2, 1.0f}, {PWM2, 0.07f},
        {CUTOFF12, 0.5f}, {RESONANCE12, 0.55f}, {ENVMOD12, 0.3f}, {DECAY12, 1.0f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.56f}, {PAN12, 0.35f},
        {OCT3, 0.3f}, {TUNE3, 0.51f}, {WAVE3, 1.0f}, {PWM3, 0.05f},
        {OCT4, 0.7f}, {TUNE4, 0.5f}, {WAVE4, 1.0f}, {PWM4, 0.11f},
        {CUTOFF34, 0.55f}, {RESONANCE34, 0.6f}, {ENVMOD34, 0.3f}, {DECAY34, 1.0f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.56f}, {PAN34, 0.65f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.45f},
        {FX2_LEV, 0.4f}, {FX2_SIZE, 0.95f}, {FX2_DAMP, 0.3f},
        {MAIN_VOL, 0.817f},
    }),
    // Thin, high, buzzing: detuned narrow pulses two octaves up, high-passed, flying left and
    // right.
    program("Mosquitos [TY]", {
        {OSC1, 0.6f}, {OSC2, 0.6f}, {OSC3, 0.6f}, {OSC4, 0.5f},
        {OCT1, 0.9f}, {TUNE1, 0.44f}, {WAVE1, 1.0f}, {PWM1, 0.8f},
        {OCT2, 0.9f}, {TUNE2, 0.57f}, {WAVE2, 1.0f}, {PWM2, 0.65f},
        {CUTOFF12, 0.7f}, {RESONANCE12, 0.45f}, {ENVMOD12, 0.2f}, {DECAY12, 0.5f},
        {ACCENT12, 0.7f}, {VOLUME12, 0.9f}, {PAN12, 0.9f},
        {FLT12_TYPE, 1.0f}, {PAN12_MODE, 1.0f},
        {OCT3, 0.7f}, {TUNE3, 0.53f}, {WAVE3, 1.0f}, {PWM3, 0.9f},
        {OCT4, 0.9f}, {TUNE4, 0.47f}, {WAVE4, 1.0f}, {PWM4, 0.7f},
        {CUTOFF34, 0.75f}, {RESONANCE34, 0.45f}, {ENVMOD34, 0.2f}, {DECAY34, 0.5f},
        {ACCENT34, 0.7f}, {VOLUME34, 0.9f}, {PAN34, 0.9f},
        {FLT34_TYPE, 1.0f}, {PAN34_MODE, 1.0f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.8f}, {FX1_FBCK, 0.5f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.5f}, {FX2_DAMP, 0.2f},
        {PORT_SPD, 0.5f}, {MAIN_VOL, 0.488f},
    }),
    // Three saws in tune, one an octave down, a warm lightly driven filter with a long sweep, a
    // short glide.
    program("Mini Moog like [TY]", {
        {OSC1, 0.55f}, {OSC2, 0.5f}, {OSC3, 0.55f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.35f}, {RESONANCE12, 0.3f}, {ENVMOD12, 0.35f}, {DECAY12, 0.7f},
        {ACCENT12, 0.65f}, {DRIVE12, 0.12f}, {VOLUME12, 0.6f}, {PAN12, 0.5f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.35f}, {DECAY34, 0.7f},
        {ACCENT34, 0.65f}, {DRIVE34, 0.12f}, {VOLUME34, 0.6f}, {PAN34, 0.5f},
        {FX2_LEV, 0.1f}, {FX2_SIZE, 0.3f}, {FX2_DAMP, 0.6f},
        {PORT_SPD, 0.6f}, {MAIN_VOL, 0.505f},
    }),
    // High resonant lead an octave and two octaves up, with quarter-note echoes.
    program("High again [TY]", {
        {OSC1, 0.6f}, {OSC2, 0.4f}, {OSC3, 0.5f},
        {OCT1, 0.7f}, {TUNE1, 0.49f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.9f}, {TUNE2, 0.51f}, {WAVE2, 1.0f}, {PWM2, 0.45f},
        {CUTOFF12, 0.7f}, {RESONANCE12, 0.65f}, {ENVMOD12, 0.5f}, {DECAY12, 0.6f},
        {ACCENT12, 0.6f}, {DRIVE12, 0.1f}, {VOLUME12, 0.85f}, {PAN12, 0.35f},
        {OCT3, 0.7f}, {TUNE3, 0.52f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.65f}, {RESONANCE34, 0.55f}, {ENVMOD34, 0.45f}, {DECAY34, 0.7f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.75f}, {PAN34, 0.65f},
        {FX1_LEV, 0.35f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.45f},
        {FX2_LEV, 0.3f}, {FX2_SIZE, 0.6f}, {FX2_DAMP, 0.4f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.83f},
    }),
    // Sitar: a buzzing narrow pulse whose resonant peak sweeps down through the harmonics, with a
    // high-passed sympathetic string above it.
    program("Sitar harmonics [TY]", {
        {OSC1, 0.6f}, {OSC2, 0.262f}, {OSC3, 0.4f}, {OSC4, 0.3f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 0.15f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.515f}, {WAVE2, 0.6f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.35f}, {RESONANCE12, 0.9f}, {ENVMOD12, 0.85f}, {DECAY12, 0.45f},
        {ACCENT12, 0.75f}, {DRIVE12, 0.12f}, {VOLUME12, 1.0f}, {PAN12, 0.4f},
        {ACCENT12_VEL, 1.0f},
        {OCT3, 0.9f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 0.05f}, {PWM3_MODE, 0.5f},
        {OCT4, 0.7f}, {TUNE4, 0.49f},
        {CUTOFF34, 0.55f}, {RESONANCE34, 0.7f}, {ENVMOD34, 0.6f}, {DECAY34, 0.8f},
        {ACCENT34, 0.5f}, {VOLUME34, 0.55f}, {PAN34, 0.65f},
        {FLT34_TYPE, 1.0f},
        {FX2_LEV, 0.35f}, {FX2_SIZE, 0.6f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.65f}, {MAIN_VOL, 0.449f},
    }),
    // Harsh and driven: a split ramp and a pulse a semitone apart, clipped hard, over two split
    // ramps (a pulse into full drive would make an offset), with sixteenth-note echoes.
    program("Industrial [TY]", {
        {OSC1, 0.8f}, {OSC2, 0.7f}, {OSC3, 0.6f}, {OSC4, 0.6f},
        {OCT1, 0.3f}, {TUNE1, 0.5f},
        {OCT2, 0.5f}, {TUNE2, 0.96f}, {WAVE2, 1.0f}, {PWM2, 0.7f},
        {CUTOFF12, 0.5f}, {RESONANCE12, 0.7f}, {ENVMOD12, 0.6f}, {DECAY12, 0.2f},
        {ACCENT12, 0.8f}, {DRIVE12, 0.85f}, {VOLUME12, 0.39f}, {PAN12, 0.3f},
        {UNUSED27, 0.5f},
        {OCT3, 0.5f}, {TUNE3, 0.05f}, {WAVE3, 0.3f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.7f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.6f}, {RESONANCE34, 0.75f}, {ENVMOD34, 0.5f}, {DECAY34, 0.15f},
        {ACCENT34, 0.7f}, {DRIVE34, 1.0f}, {VOLUME34, 0.34f}, {PAN34, 0.7f},
        {FLT34_TYPE, 1.0f}, {DRIVE34_VEL, 1.0f}, {UNUSED51, 0.5f},
        {FX1_LEV, 0.45f}, {FX1_TIME, 0.5f}, {FX1_FBCK, 0.6f}, {UNUSED55, 0.5f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.3f}, {FX2_DAMP, 0.2f}, {UNUSED59, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.62f},
    }),
    // Two saws under a ringing filter that sweeps down slowly over each note (no sub octave, so
    // that low notes keep their headroom).
    program("Resowave [TY]", {
        {OSC1, 0.525f}, {OSC3, 0.6f},
        {OCT1, 0.5f}, {TUNE1, 0.49f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.51f}, {WAVE2, 1.0f}, {PWM2, 0.08f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.95f}, {ENVMOD12, 0.9f}, {DECAY12, 0.95f},
        {ACCENT12, 0.6f}, {DRIVE12, 0.1f}, {VOLUME12, 0.933f}, {PAN12, 0.35f},
        {UNUSED27, 0.37f},
        {OCT3, 0.5f}, {TUNE3, 0.515f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.25f}, {RESONANCE34, 0.92f}, {ENVMOD34, 0.85f}, {DECAY34, 0.75f},
        {ACCENT34, 0.6f}, {DRIVE34, 0.1f}, {VOLUME34, 0.6f}, {PAN34, 0.65f},
        {UNUSED51, 0.6f},
        {FX1_LEV, 0.25f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.4f}, {UNUSED55, 0.29f},
        {FX2_LEV, 0.4f}, {FX2_SIZE, 0.75f}, {FX2_DAMP, 0.4f}, {UNUSED59, 0.62f},
        {PORT_SPD, 0.45f}, {MAIN_VOL, 0.64f},
    }),
    // Resowave's twin: one ringing low-pass and one ringing high-pass, swapping sides on each note.
    program("Resowave 2 [TY]", {
        {OSC1, 0.7f}, {OSC2, 0.4f}, {OSC3, 0.6f}, {OSC4, 0.4f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.55f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2, 0.15f},
        {CUTOFF12, 0.2f}, {RESONANCE12, 0.97f}, {ENVMOD12, 1.0f}, {DECAY12, 0.85f},
        {ACCENT12, 0.55f}, {DRIVE12, 0.15f}, {VOLUME12, 0.82f}, {PAN12, 0.6f},
        {PAN12_MODE, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.48f}, {WAVE3, 0.45f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.52f},
        {CUTOFF34, 0.15f}, {RESONANCE34, 0.9f}, {ENVMOD34, 0.95f}, {DECAY34, 1.0f},
        {ACCENT34, 0.55f}, {DRIVE34, 0.1f}, {VOLUME34, 0.7f}, {PAN34, 0.6f},
        {FLT34_TYPE, 1.0f}, {PAN34_MODE, 1.0f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.5f}, {FX1_FBCK, 0.5f},
        {FX2_LEV, 0.35f}, {FX2_SIZE, 0.7f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.3f}, {MAIN_VOL, 0.652f},
    }),
    // Dark sub bass: the note and the octave below through a closed filter, no effects.
    program("Subwoofer [TY]", {
        {OSC1, 0.7f}, {OSC2, 0.6f}, {OSC3, 0.6f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 0.95f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.05f}, {RESONANCE12, 0.3f}, {ENVMOD12, 0.2f}, {DECAY12, 0.25f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.38f}, {PAN12, 0.5f},
        {OCT3, 0.3f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {RESONANCE34, 0.2f}, {ENVMOD34, 0.1f}, {DECAY34, 0.2f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.32f}, {PAN34, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.637f},
    }),
    // Organ: four octaves stacked as drawbars, no sweep, in a reverberant room.
    program("Holy church [TY]", {
        {OSC1, 0.5f}, {OSC2, 0.4f}, {OSC3, 0.3f}, {OSC4, 0.3f},
        {OCT1, 0.5f}, {TUNE1, 0.5f},
        {OCT2, 0.7f}, {TUNE2, 0.505f}, {WAVE2, 1.0f}, {PWM2, 0.06f},
        {CUTOFF12, 0.9f}, {RESONANCE12, 0.2f},
        {ACCENT12, 0.5f}, {VOLUME12, 0.77f}, {PAN12, 0.4f},
        {OCT3, 0.3f}, {TUNE3, 0.5f},
        {OCT4, 0.9f}, {TUNE4, 0.495f}, {WAVE4, 1.0f}, {PWM4, 0.09f},
        {CUTOFF34, 0.88f}, {RESONANCE34, 0.2f},
        {ACCENT34, 0.5f}, {VOLUME34, 0.8f}, {PAN34, 0.6f},
        {FX2_LEV, 0.27f}, {FX2_SIZE, 0.77f}, {FX2_DAMP, 0.45f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.544f},
    }),
    k303,
    // Game lead: a quarter-width pulse with a quieter octave above, unfiltered, with a short
    // slapback echo.
    program("Kommander Keen [TY]", {
        {OSC1, 0.7f}, {OSC2, 0.3f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.9f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2_MODE, 1.0f},
        {ACCENT12, 0.7f}, {VOLUME12, 0.9f}, {PAN12, 0.5f},
        {FLT12_TYPE, 1.0f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {FX1_LEV, 0.25f}, {FX1_TIME, 0.65f}, {FX1_FBCK, 0.2f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.647f},
    }),
    // Gritty bass: a split ramp and a needle-thin pulse driven hard into the clipper, a driven sub
    // split ramp below, a short resonant snap, a touch of room.
    program("Scrap Bass [TY]", {
        {OSC1, 0.8f}, {OSC2, 0.6f}, {OSC3, 0.7f},
        {OCT1, 0.5f}, {TUNE1, 0.5f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2, 0.9f}, {PWM2_MODE, 0.5f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.75f}, {ENVMOD12, 0.65f}, {DECAY12, 0.05f},
        {ACCENT12, 0.8f}, {DRIVE12, 0.75f}, {VOLUME12, 0.38f}, {PAN12, 0.45f},
        {ACCENT12_VEL, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.15f}, {RESONANCE34, 0.5f}, {ENVMOD34, 0.5f}, {DECAY34, 0.1f},
        {ACCENT34, 0.8f}, {DRIVE34, 0.6f}, {VOLUME34, 0.3f}, {PAN34, 0.55f},
        {ACCENT34_VEL, 1.0f},
        {FX2_LEV, 0.07f}, {FX2_SIZE, 0.2f}, {FX2_DAMP, 0.6f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.413f},
    }),
    // Classic lead: two detuned saws and a pulse an octave above, eighth-note echoes, short glide.
    program("Leada [PO]", {
        {OSC1, 0.55f}, {OSC2, 0.55f}, {OSC3, 0.4f},
        {OCT1, 0.5f}, {TUNE1, 0.485f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.52f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.65f}, {RESONANCE12, 0.55f}, {ENVMOD12, 0.4f}, {DECAY12, 0.55f},
        {ACCENT12, 0.6f}, {DRIVE12, 0.08f}, {VOLUME12, 0.85f}, {PAN12, 0.45f},
        {UNUSED27, 0.5f},
        {OCT3, 0.7f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 0.3f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.6f}, {RESONANCE34, 0.4f}, {ENVMOD34, 0.4f}, {DECAY34, 0.55f},
        {ACCENT34, 0.5f}, {VOLUME34, 0.6f}, {PAN34, 0.6f},
        {UNUSED51, 0.5f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.35f}, {UNUSED55, 0.5f},
        {FX2_LEV, 0.25f}, {FX2_SIZE, 0.55f}, {FX2_DAMP, 0.45f}, {UNUSED59, 0.5f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.87f},
    }),
    // A bright burst over four octaves that fades through a long sweep into eighth-note echoes and
    // a big room.
    program("Supa Nova [PO]", {
        {OSC1, 0.5f}, {OSC2, 0.4f}, {OSC3, 0.5f}, {OSC4, 0.35f},
        {OCT1, 0.3f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.52f}, {WAVE2, 1.0f}, {PWM2, 0.5f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.7f}, {ENVMOD12, 1.0f}, {DECAY12, 1.0f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.12f}, {VOLUME12, 0.52f}, {PAN12, 0.4f},
        {PAN12_MODE, 1.0f}, {UNUSED27, 0.25f},
        {OCT3, 0.5f}, {TUNE3, 0.48f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.9f}, {TUNE4, 0.5f}, {WAVE4, 1.0f}, {PWM4, 0.7f},
        {CUTOFF34, 0.35f}, {RESONANCE34, 0.65f}, {ENVMOD34, 1.0f}, {DECAY34, 0.9f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.12f}, {VOLUME34, 0.39f}, {PAN34, 0.4f},
        {PAN34_MODE, 1.0f}, {UNUSED51, 0.75f},
        {FX1_LEV, 0.4f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.6f}, {UNUSED55, 0.5f},
        {FX2_LEV, 0.31f}, {FX2_SIZE, 0.73f}, {FX2_DAMP, 0.25f}, {UNUSED59, 0.5f},
        {PORT_SPD, 0.5f}, {MAIN_VOL, 0.958f},
    }),
    // Bouncy, nasal pluck: a ringing "boing" sweep of a fifth of a second, a whinnying glide,
    // drive on hard hits.
    program("Charley Horse [PO]", {
        {OSC1, 0.7f}, {OSC2, 0.45f}, {OSC3, 0.5f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {PWM1, 1.0f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.9f}, {ENVMOD12, 0.9f}, {DECAY12, 0.2f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.45f}, {VOLUME12, 0.53f}, {PAN12, 0.4f},
        {DRIVE12_VEL, 1.0f}, {UNUSED27, 0.6f},
        {OCT3, 0.7f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 0.8f}, {PWM3_MODE, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.45f}, {RESONANCE34, 0.7f}, {ENVMOD34, 0.7f}, {DECAY34, 0.1f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.37f}, {PAN34, 0.6f},
        {FLT34_TYPE, 1.0f}, {UNUSED51, 0.4f},
        {FX1_LEV, 0.2f}, {FX1_TIME, 0.65f}, {FX1_FBCK, 0.3f}, {UNUSED55, 0.35f},
        {FX2_LEV, 0.15f}, {FX2_SIZE, 0.35f}, {FX2_DAMP, 0.5f}, {UNUSED59, 0.7f},
        {PORT_SPD, 0.5f}, {MAIN_VOL, 0.466f},
    }),
    // Bowed string lead: detuned saws through high-passes whose corners fall over half a second, so
    // that each note swells in, the second saw of each section softer; portamento, quarter-note
    // echoes.
    program("Space Violin [PO]", {
        {OSC1, 0.6f}, {OSC2, 0.25f}, {OSC3, 0.6f}, {OSC4, 0.25f},
        {OCT1, 0.5f}, {TUNE1, 0.49f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.3f}, {ENVMOD12, 1.0f}, {DECAY12, 0.2f},
        {ACCENT12, 0.6f}, {VOLUME12, 1.0f}, {PAN12, 0.3f},
        {FLT12_TYPE, 1.0f}, {UNUSED27, 0.45f},
        {OCT3, 0.5f}, {TUNE3, 0.51f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.505f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.3f}, {ENVMOD34, 1.0f}, {DECAY34, 0.25f},
        {ACCENT34, 0.6f}, {VOLUME34, 1.0f}, {PAN34, 0.7f},
        {FLT34_TYPE, 1.0f}, {UNUSED51, 0.55f},
        {FX1_LEV, 0.25f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.45f}, {UNUSED55, 0.6f},
        {FX2_LEV, 0.4f}, {FX2_SIZE, 0.85f}, {FX2_DAMP, 0.35f}, {UNUSED59, 0.4f},
        {PORT_SPD, 0.5f}, {MAIN_VOL, 1.0f},
    }),
    // Trance lead: four detuned saws, one an octave up, spread wide, eighth-note echoes, a slow
    // rising glide.
    program("Take Me Higher [PO]", {
        {OSC1, 0.5f}, {OSC2, 0.5f}, {OSC3, 0.5f}, {OSC4, 0.4f},
        {OCT1, 0.5f}, {TUNE1, 0.46f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.54f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.9f}, {RESONANCE12, 0.45f}, {ENVMOD12, 0.3f}, {DECAY12, 0.5f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.69f}, {PAN12, 0.15f},
        {UNUSED27, 0.3f},
        {OCT3, 0.5f}, {TUNE3, 0.52f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.7f}, {TUNE4, 0.48f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.88f}, {RESONANCE34, 0.45f}, {ENVMOD34, 0.3f}, {DECAY34, 0.5f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.82f}, {PAN34, 0.85f},
        {UNUSED51, 0.3f},
        {FX1_LEV, 0.35f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.29f}, {UNUSED55, 0.8f},
        {FX2_LEV, 0.29f}, {FX2_SIZE, 0.8f}, {FX2_DAMP, 0.4f}, {UNUSED59, 0.2f},
        {PORT_SPD, 0.35f}, {MAIN_VOL, 0.849f},
    }),
    // Shimmering pulses an octave up, high-passed, trickling through sixteenth-note echoes into a
    // big room.
    program("Lights In Green [PO]", {
        {OSC1, 0.6f}, {OSC2, 0.4f}, {OSC3, 0.55f}, {OSC4, 0.35f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 0.6f},
        {OCT2, 0.5f}, {TUNE2, 0.51f}, {WAVE2, 1.0f}, {PWM2, 0.45f},
        {CUTOFF12, 0.6f}, {RESONANCE12, 0.6f}, {ENVMOD12, 0.5f}, {DECAY12, 0.3f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.85f}, {PAN12, 0.5f},
        {PAN12_MODE, 1.0f}, {UNUSED27, 0.8f},
        {OCT3, 0.9f}, {TUNE3, 0.49f}, {WAVE3, 1.0f}, {PWM3, 0.55f},
        {OCT4, 0.7f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.5f}, {ENVMOD34, 0.6f}, {DECAY34, 0.35f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.74f}, {PAN34, 0.5f},
        {FLT34_TYPE, 1.0f}, {PAN34_MODE, 1.0f}, {UNUSED51, 0.2f},
        {FX1_LEV, 0.45f}, {FX1_TIME, 0.5f}, {FX1_FBCK, 0.65f}, {UNUSED55, 0.45f},
        {FX2_LEV, 0.45f}, {FX2_SIZE, 0.9f}, {FX2_DAMP, 0.2f}, {UNUSED59, 0.55f},
        {PORT_SPD, 0.9f}, {MAIN_VOL, 0.662f},
    }),
    // Arpeggio pluck: saw and pulse with a short resonant decay, gliding for a quarter of a beat
    // between legato notes, eighth-note echoes.
    program("Arp Glider [PO]", {
        {OSC1, 0.7f}, {OSC2, 0.5f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.505f}, {WAVE2, 1.0f}, {PWM2, 0.4f},
        {CUTOFF12, 0.5f}, {RESONANCE12, 0.65f}, {ENVMOD12, 0.6f}, {DECAY12, 0.2f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.064f}, {VOLUME12, 0.85f}, {PAN12, 0.5f},
        {CUTOFF12_VEL, 1.0f}, {UNUSED27, 0.15f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {UNUSED51, 0.9f},
        {FX1_LEV, 0.35f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.4f}, {UNUSED55, 0.5f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.5f}, {FX2_DAMP, 0.5f}, {UNUSED59, 0.3f},
        {PORT_SPD, 0.3f}, {MAIN_VOL, 0.731f},
    }),
    // Metallic clang: detuned narrow pulses one and two octaves up through ringing low-passes that
    // close below the note, so that each note dies away like a struck bar; short comb-like repeats.
    program("Metal Hammer [PO]", {
        {OSC1, 0.6f}, {OSC2, 0.6f}, {OSC3, 0.7f}, {OSC4, 0.5f},
        {OCT1, 0.9f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 1.0f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.9f}, {TUNE2, 0.93f}, {WAVE2, 1.0f}, {PWM2, 0.85f}, {PWM2_MODE, 0.5f},
        {RESONANCE12, 0.45f}, {ENVMOD12, 1.0f}, {DECAY12, 0.2f},
        {ACCENT12, 0.8f}, {VOLUME12, 0.878f}, {PAN12, 0.4f},
        {ACCENT12_VEL, 1.0f}, {UNUSED27, 0.5f},
        {OCT3, 0.9f}, {TUNE3, 0.07f}, {WAVE3, 1.0f}, {PWM3_MODE, 0.5f},
        {OCT4, 0.7f}, {TUNE4, 0.5f}, {WAVE4, 1.0f}, {PWM4, 0.5f}, {PWM4_MODE, 1.0f},
        {RESONANCE34, 0.45f}, {ENVMOD34, 1.0f}, {DECAY34, 0.12f},
        {ACCENT34, 0.8f}, {VOLUME34, 0.878f}, {PAN34, 0.6f},
        {ACCENT34_VEL, 1.0f}, {UNUSED51, 0.5f},
        {FX1_LEV, 0.2f}, {FX1_TIME, 0.8f}, {FX1_FBCK, 0.3f}, {UNUSED55, 0.5f},
        {FX2_LEV, 0.3f}, {FX2_SIZE, 0.45f}, {FX2_DAMP, 0.1f}, {UNUSED59, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 1.0f},
    }),
    // Everything clipped: oscillators a semitone apart (split ramps and saws, whose halves the
    // clipper treats alike), drive following velocity, a short echo feeding back on itself.
    program("Distorted Reality [PO]", {
        {OSC1, 0.8f}, {OSC2, 0.8f}, {OSC3, 0.8f}, {OSC4, 0.6f},
        {OCT1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 1.0f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.55f}, {RESONANCE12, 0.6f}, {ENVMOD12, 0.5f}, {DECAY12, 0.4f},
        {ACCENT12, 0.9f}, {DRIVE12, 1.0f}, {VOLUME12, 0.41f}, {PAN12, 0.25f},
        {DRIVE12_VEL, 1.0f}, {UNUSED27, 0.9f},
        {OCT3, 0.3f}, {TUNE3, 0.5f},
        {OCT4, 0.7f}, {TUNE4, 0.55f},
        {CUTOFF34, 0.45f}, {RESONANCE34, 0.7f}, {ENVMOD34, 0.6f}, {DECAY34, 0.3f},
        {ACCENT34, 0.9f}, {DRIVE34, 1.0f}, {VOLUME34, 0.41f}, {PAN34, 0.75f},
        {DRIVE34_VEL, 1.0f}, {UNUSED51, 0.1f},
        {FX1_LEV, 0.4f}, {FX1_TIME, 0.8f}, {FX1_FBCK, 0.75f}, {UNUSED55, 0.85f},
        {FX2_LEV, 0.3f}, {FX2_SIZE, 0.6f}, {FX2_DAMP, 0.3f}, {UNUSED59, 0.15f},
        {PORT_SPD, 0.95f}, {MAIN_VOL, 0.467f},
    }),
    // Talking "yo" lead: a resonant wah that follows velocity, with a medium glide.
    program("Y Boyz [PO]", {
        {OSC1, 0.7f}, {OSC2, 0.5f}, {OSC3, 0.45f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.55f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.52f}, {WAVE2, 1.0f}, {PWM2, 0.3f},
        {CUTOFF12, 0.35f}, {RESONANCE12, 0.85f}, {ENVMOD12, 0.7f}, {DECAY12, 0.35f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.12f}, {VOLUME12, 0.8f}, {PAN12, 0.3f},
        {CUTOFF12_VEL, 1.0f}, {PAN12_MODE, 1.0f}, {UNUSED27, 0.35f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.4f}, {ENVMOD34, 0.4f}, {DECAY34, 0.3f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.55f}, {PAN34, 0.3f},
        {PAN34_MODE, 1.0f}, {UNUSED51, 0.65f},
        {FX1_LEV, 0.2f}, {FX1_TIME, 0.5f}, {FX1_FBCK, 0.3f}, {UNUSED55, 0.7f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.4f}, {FX2_DAMP, 0.5f}, {UNUSED59, 0.45f},
        {PORT_SPD, 0.5f}, {MAIN_VOL, 0.59f},
    }),
    // Effect: the slowest glide and a ringing two-and-a-half-second sweep, lightly driven, into long
    // quarter-note echoes.
    program("Falling Starship [PO]", {
        {OSC1, 0.6f}, {OSC2, 0.5f}, {OSC3, 0.5f}, {OSC4, 0.4f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.46f}, {WAVE2, 1.0f}, {PWM2, 0.9f},
        {CUTOFF12, 0.4f}, {RESONANCE12, 0.9f}, {ENVMOD12, 1.0f}, {DECAY12, 1.0f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.15f}, {VOLUME12, 0.75f}, {PAN12, 0.5f},
        {PAN12_MODE, 1.0f}, {UNUSED27, 0.55f},
        {OCT3, 0.3f}, {TUNE3, 0.54f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.9f}, {TUNE4, 0.5f}, {WAVE4, 1.0f}, {PWM4, 1.0f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.85f}, {ENVMOD34, 1.0f}, {DECAY34, 1.0f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.1f}, {VOLUME34, 0.7f}, {PAN34, 0.5f},
        {FLT34_TYPE, 1.0f}, {PAN34_MODE, 1.0f}, {UNUSED51, 0.45f},
        {FX1_LEV, 0.5f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.7f}, {UNUSED55, 0.25f},
        {FX2_LEV, 0.45f}, {FX2_SIZE, 0.95f}, {FX2_DAMP, 0.3f}, {UNUSED59, 0.75f},
        {MAIN_VOL, 0.522f},
    }),
    // A darker, quieter acid line to sit behind the mix: eighth-note echoes, more room.
    program("Background 303s... [PO]", {
        {OSC1, 1.0f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 1.0f},
        {CUTOFF12, 0.25f}, {RESONANCE12, 0.7f}, {ENVMOD12, 0.45f}, {DECAY12, 0.3f},
        {ACCENT12, 0.9f}, {VOLUME12, 0.6f}, {PAN12, 0.5f},
        {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f}, {PAN12_MODE, 1.0f}, {UNUSED27, 0.2f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {UNUSED51, 0.85f},
        {FX1_LEV, 0.4f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.45f}, {UNUSED55, 0.15f},
        {FX2_LEV, 0.4f}, {FX2_SIZE, 0.65f}, {FX2_DAMP, 0.55f}, {UNUSED59, 0.95f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.407f},
    }),
    // Psytrance lead: fast-moving pulse and saw, snappy resonance, an octave layer, sixteenth-note
    // echoes.
    program("Goanaut [PO]", {
        {OSC1, 0.65f}, {OSC2, 0.5f}, {OSC3, 0.55f}, {OSC4, 0.3f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 0.9f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.52f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.45f}, {RESONANCE12, 0.78f}, {ENVMOD12, 0.65f}, {DECAY12, 0.2f},
        {ACCENT12, 0.75f}, {DRIVE12, 0.12f}, {VOLUME12, 0.8f}, {PAN12, 0.4f},
        {ACCENT12_VEL, 1.0f}, {UNUSED27, 0.65f},
        {OCT3, 0.7f}, {TUNE3, 0.49f}, {WAVE3, 0.6f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.9f}, {TUNE4, 0.5f}, {WAVE4, 1.0f}, {PWM4, 1.0f},
        {CUTOFF34, 0.5f}, {RESONANCE34, 0.65f}, {ENVMOD34, 0.6f}, {DECAY34, 0.25f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.15f}, {VOLUME34, 0.65f}, {PAN34, 0.6f},
        {UNUSED51, 0.35f},
        {FX1_LEV, 0.35f}, {FX1_TIME, 0.5f}, {FX1_FBCK, 0.55f}, {UNUSED55, 0.6f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.5f}, {FX2_DAMP, 0.4f}, {UNUSED59, 0.35f},
        {PORT_SPD, 0.65f}, {MAIN_VOL, 0.573f},
    }),
    // Small, sweet lead: a soft pulse an octave up with a touch of eighth-note echo.
    program("Little Sister [PO]", {
        {OSC1, 0.7f}, {OSC2, 0.3f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 0.25f},
        {OCT2, 0.9f}, {TUNE2, 0.505f},
        {CUTOFF12, 0.5f}, {RESONANCE12, 0.35f}, {ENVMOD12, 0.35f}, {DECAY12, 0.25f},
        {ACCENT12, 0.6f}, {VOLUME12, 1.0f}, {PAN12, 0.5f},
        {UNUSED27, 0.4f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {UNUSED51, 0.6f},
        {FX1_LEV, 0.25f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.3f}, {UNUSED55, 0.2f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.45f}, {FX2_DAMP, 0.6f}, {UNUSED59, 0.8f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.918f},
    }),
    // Sci-fi toy: wobbling pulses two octaves up jumping side to side, a slow glide, sixteenth-note
    // echoes.
    program("Space Kid [PO]", {
        {OSC1, 0.6f}, {OSC2, 0.4f}, {OSC3, 0.6f}, {OSC4, 0.4f},
        {OCT1, 0.9f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2, 0.75f},
        {CUTOFF12, 0.55f}, {RESONANCE12, 0.6f}, {ENVMOD12, 0.55f}, {DECAY12, 0.3f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.88f}, {PAN12, 0.45f},
        {PAN12_MODE, 1.0f}, {UNUSED27, 0.7f},
        {OCT3, 0.7f}, {TUNE3, 0.53f}, {WAVE3, 1.0f}, {PWM3, 0.85f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.5f}, {RESONANCE34, 0.6f}, {ENVMOD34, 0.55f}, {DECAY34, 0.35f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.88f}, {PAN34, 0.45f},
        {PAN34_MODE, 1.0f}, {UNUSED51, 0.3f},
        {FX1_LEV, 0.45f}, {FX1_TIME, 0.5f}, {FX1_FBCK, 0.55f}, {UNUSED55, 0.9f},
        {FX2_LEV, 0.4f}, {FX2_SIZE, 0.8f}, {FX2_DAMP, 0.3f}, {UNUSED59, 0.1f},
        {PORT_SPD, 0.35f}, {MAIN_VOL, 0.757f},
    }),
    // Menacing low drone: detuned sub octaves (one octave down at most, so that E1 stays above
    // 20 Hz), slow pulse widths, a resonant growl, long quarter-note echoes and a hall.
    program("Borg Cube [PO]", {
        {OSC1, 0.6f}, {OSC2, 0.5f}, {OSC3, 0.45f}, {OSC4, 0.45f},
        {OCT1, 0.3f}, {TUNE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.55f}, {WAVE2, 1.0f}, {PWM2, 0.04f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.88f}, {ENVMOD12, 0.3f}, {DECAY12, 1.0f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.55f}, {VOLUME12, 0.31f}, {PAN12, 0.4f},
        {UNUSED27, 0.1f},
        {OCT3, 0.3f}, {TUNE3, 0.45f},
        {OCT4, 0.5f}, {TUNE4, 0.48f}, {PWM4, 0.08f},
        {CUTOFF34, 0.35f}, {RESONANCE34, 0.8f}, {ENVMOD34, 0.25f}, {DECAY34, 1.0f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.3f}, {VOLUME34, 0.29f}, {PAN34, 0.6f},
        {UNUSED51, 0.95f},
        {FX1_LEV, 0.35f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.4f}, {UNUSED55, 0.05f},
        {FX2_LEV, 0.3f}, {FX2_SIZE, 0.97f}, {FX2_DAMP, 0.6f}, {UNUSED59, 0.6f},
        {PORT_SPD, 0.2f}, {MAIN_VOL, 0.546f},
    }),
    // Effect: a split ramp and a softer needle-thin pulse, clipped hard, through a 1/32-beat echo
    // whose feedback buzzes.
    program("Electricity [RU]", {
        {OSC1, 0.8f}, {OSC2, 0.35f}, {OSC3, 0.6f},
        {OCT1, 0.7f}, {TUNE1, 0.5f},
        {OCT2, 0.9f}, {TUNE2, 0.62f}, {WAVE2, 1.0f}, {PWM2, 0.8f}, {PWM2_MODE, 0.5f},
        {CUTOFF12, 0.7f}, {RESONANCE12, 0.85f}, {ENVMOD12, 0.7f}, {DECAY12, 0.15f},
        {ACCENT12, 0.8f}, {DRIVE12, 0.9f}, {VOLUME12, 0.36f}, {PAN12, 0.5f},
        {FLT12_TYPE, 1.0f}, {PAN12_MODE, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.4f}, {RESONANCE34, 0.7f}, {ENVMOD34, 0.6f}, {DECAY34, 0.2f},
        {ACCENT34, 0.7f}, {DRIVE34, 1.0f}, {VOLUME34, 0.26f}, {PAN34, 0.5f},
        {PAN34_MODE, 1.0f},
        {FX1_LEV, 0.55f}, {FX1_TIME, 0.95f}, {FX1_FBCK, 0.85f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.4f}, {FX2_DAMP, 0.1f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.646f},
    }),
    // Effect bass: a lightly driven resonant bass whose eighth-note echoes bounce between the
    // sides.
    program("FXBass [RU]", {
        {OSC1, 0.8f}, {OSC2, 0.5f}, {OSC3, 0.6f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.25f}, {RESONANCE12, 0.8f}, {ENVMOD12, 0.7f}, {DECAY12, 0.25f},
        {ACCENT12, 0.8f}, {DRIVE12, 0.15f}, {VOLUME12, 0.5f}, {PAN12, 0.6f},
        {ACCENT12_VEL, 1.0f}, {PAN12_MODE, 1.0f},
        {OCT3, 0.5f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 0.6f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.4f}, {RESONANCE34, 0.75f}, {ENVMOD34, 0.8f}, {DECAY34, 0.2f},
        {ACCENT34, 0.8f}, {DRIVE34, 0.15f}, {VOLUME34, 0.4f}, {PAN34, 0.6f},
        {FLT34_TYPE, 1.0f}, {ACCENT34_VEL, 1.0f}, {PAN34_MODE, 1.0f},
        {FX1_LEV, 0.4f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.5f},
        {FX2_LEV, 0.15f}, {FX2_SIZE, 0.3f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.847f},
    }),
    // Two-oscillator bass: a saw and a needle-thin buzzing pulse an octave down through one
    // resonant filter, dry.
    program("2oscBass [K7]", {
        {OSC1, 0.8f}, {OSC2, 0.7f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2_MODE, 0.5f},
        {CUTOFF12, 0.35f}, {RESONANCE12, 0.7f}, {ENVMOD12, 0.55f}, {DECAY12, 0.3f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.15f}, {VOLUME12, 0.58f}, {PAN12, 0.5f},
        {ACCENT12_VEL, 1.0f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.771f},
    }),
    // Soft lead for ambient parts: gentle long sweep, slow pulse widths, much quarter-note echo and
    // room.
    program("AmbientLead2 [K7]", {
        {OSC1, 0.6f}, {OSC2, 0.45f}, {OSC3, 0.5f},
        {OCT1, 0.5f}, {TUNE1, 0.5f},
        {OCT2, 0.7f}, {TUNE2, 0.51f}, {WAVE2, 1.0f}, {PWM2, 0.15f},
        {CUTOFF12, 0.62f}, {RESONANCE12, 0.3f}, {ENVMOD12, 0.25f}, {DECAY12, 0.8f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.8f}, {PAN12, 0.35f},
        {OCT3, 0.5f}, {TUNE3, 0.49f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.58f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.2f}, {DECAY34, 0.9f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.76f}, {PAN34, 0.65f},
        {FX1_LEV, 0.45f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.55f},
        {FX2_LEV, 0.23f}, {FX2_SIZE, 0.89f}, {FX2_DAMP, 0.6f},
        {PORT_SPD, 0.5f}, {MAIN_VOL, 0.591f},
    }),
    // Low or high: saws an octave apart through a resonant filter, brighter with velocity, over a
    // quiet square an octave down; dry.
    program("BassOrLead [K7]", {
        {OSC1, 0.7f}, {OSC2, 0.45f}, {OSC3, 0.5f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.5f}, {WAVE2, 0.55f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.43f}, {RESONANCE12, 0.82f}, {ENVMOD12, 0.63f}, {DECAY12, 0.35f},
        {ACCENT12, 0.7f}, {VOLUME12, 0.59f}, {PAN12, 0.5f},
        {CUTOFF12_VEL, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.2f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.3f}, {DECAY34, 0.3f},
        {ACCENT34, 0.7f}, {VOLUME34, 0.2f}, {PAN34, 0.5f},
        {FX1_TIME, 0.35f}, {FX1_FBCK, 0.3f},
        {FX2_SIZE, 0.3f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.541f},
    }),
    // The house bass: a saw and its octave over a sub pulse and split ramp, all in tune, driven, a
    // short resonant bite by velocity.
    program("GorakBass [K7]", {
        {OSC1, 0.65f}, {OSC2, 0.35f}, {OSC3, 0.6f}, {OSC4, 0.4f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.75f}, {ENVMOD12, 0.7f}, {DECAY12, 0.15f},
        {ACCENT12, 0.8f}, {DRIVE12, 0.35f}, {VOLUME12, 0.42f}, {PAN12, 0.5f},
        {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.3f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.2f}, {RESONANCE34, 0.4f}, {ENVMOD34, 0.4f}, {DECAY34, 0.25f},
        {ACCENT34, 0.8f}, {DRIVE34, 0.2f}, {VOLUME34, 0.36f}, {PAN34, 0.5f},
        {ACCENT34_VEL, 1.0f},
        {FX2_LEV, 0.08f}, {FX2_SIZE, 0.2f}, {FX2_DAMP, 0.6f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.482f},
    }),
    // Bright lead: open filter, a pulse and a saw an octave up, a high-passed layer for sparkle.
    program("BriteLead2 [K7]", {
        {OSC1, 0.6f}, {OSC2, 0.5f}, {OSC3, 0.55f}, {OSC4, 0.3f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 0.35f},
        {OCT2, 0.7f}, {TUNE2, 0.515f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.9f}, {RESONANCE12, 0.5f}, {ENVMOD12, 0.4f}, {DECAY12, 0.4f},
        {ACCENT12, 0.6f}, {DRIVE12, 0.1f}, {VOLUME12, 0.94f}, {PAN12, 0.4f},
        {OCT3, 0.5f}, {TUNE3, 0.49f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.9f}, {TUNE4, 0.5f}, {WAVE4, 1.0f}, {PWM4, 0.5f},
        {CUTOFF34, 0.4f}, {RESONANCE34, 0.4f}, {ENVMOD34, 0.3f}, {DECAY34, 0.4f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.82f}, {PAN34, 0.6f},
        {FLT34_TYPE, 1.0f},
        {FX1_LEV, 0.2f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.3f},
        {FX2_LEV, 0.15f}, {FX2_SIZE, 0.4f}, {FX2_DAMP, 0.3f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.734f},
    }),
    // Bass and lead with strong eighth-note echoes: a saw and a pulse in tune over a sub saw.
    program("DelayBnL [K7]", {
        {OSC1, 0.7f}, {OSC2, 0.45f}, {OSC3, 0.5f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2, 0.3f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.4f}, {RESONANCE12, 0.65f}, {ENVMOD12, 0.55f}, {DECAY12, 0.3f},
        {ACCENT12, 0.7f}, {VOLUME12, 0.8f}, {PAN12, 0.5f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.25f}, {RESONANCE34, 0.4f}, {ENVMOD34, 0.4f}, {DECAY34, 0.3f},
        {ACCENT34, 0.7f}, {VOLUME34, 0.6f}, {PAN34, 0.5f},
        {FX1_LEV, 0.6f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.6f},
        {FX2_LEV, 0.1f}, {FX2_SIZE, 0.3f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.8f},
    }),
    // Driven lead: both sections through the shaper, harder with velocity, eighth-note echoes and
    // some room.
    program("DriveLead [K7]", {
        {OSC1, 0.7f}, {OSC2, 0.5f}, {OSC3, 0.6f},
        {OCT1, 0.5f}, {TUNE1, 0.49f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.5f}, {PWM2, 0.4f},
        {CUTOFF12, 0.55f}, {RESONANCE12, 0.6f}, {ENVMOD12, 0.45f}, {DECAY12, 0.45f},
        {ACCENT12, 0.7f}, {DRIVE12, 0.7f}, {VOLUME12, 0.39f}, {PAN12, 0.35f},
        {DRIVE12_VEL, 1.0f},
        {OCT3, 0.5f}, {TUNE3, 0.515f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.5f}, {RESONANCE34, 0.55f}, {ENVMOD34, 0.45f}, {DECAY34, 0.5f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.65f}, {VOLUME34, 0.36f}, {PAN34, 0.65f},
        {DRIVE34_VEL, 1.0f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.4f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.5f}, {FX2_DAMP, 0.4f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.617f},
    }),
    // Plain bass with no effects: one saw through a plucked sweep (the sub pulse is there to turn
    // up).
    program("DryBass [K7]", {
        {OSC1, 0.8f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.45f}, {ENVMOD12, 0.6f}, {DECAY12, 0.2f},
        {ACCENT12, 0.65f}, {VOLUME12, 0.8f}, {PAN12, 0.5f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.652f},
    }),
    // Everything on: four oscillators, both filters, drive, every velocity mode, alternating pan,
    // delay, reverb and glide.
    program("FullGorak [K7]", {
        {OSC1, 0.55f}, {OSC2, 0.45f}, {OSC3, 0.375f}, {OSC4, 0.3f},
        {OCT1, 0.5f}, {TUNE1, 0.47f}, {WAVE1, 0.6f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.52f}, {WAVE2, 1.0f}, {PWM2, 0.25f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.45f}, {RESONANCE12, 0.7f}, {ENVMOD12, 0.65f}, {DECAY12, 0.4f},
        {ACCENT12, 0.8f}, {DRIVE12, 0.4f}, {VOLUME12, 0.75f}, {PAN12, 0.6f},
        {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f}, {DRIVE12_VEL, 1.0f}, {PAN12_MODE, 1.0f},
        {OCT3, 0.7f}, {TUNE3, 0.53f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.9f}, {TUNE4, 0.48f}, {WAVE4, 1.0f}, {PWM4, 0.8f}, {PWM4_MODE, 0.5f},
        {CUTOFF34, 0.4f}, {RESONANCE34, 0.6f}, {ENVMOD34, 0.6f}, {DECAY34, 0.5f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.24f}, {VOLUME34, 0.933f}, {PAN34, 0.6f},
        {FLT34_TYPE, 1.0f}, {CUTOFF34_VEL, 0.5f}, {ACCENT34_VEL, 1.0f}, {DRIVE34_VEL, 1.0f},
        {PAN34_MODE, 1.0f},
        {FX1_LEV, 0.35f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.45f},
        {FX2_LEV, 0.35f}, {FX2_SIZE, 0.7f}, {FX2_DAMP, 0.4f},
        {PORT_SPD, 0.65f}, {MAIN_VOL, 0.52f},
    }),
    // Fuzz and high Q: ringing filters pushed fully into the clippers, a short sweep.
    program("FuzzQ [K7]", {
        {OSC1, 0.8f}, {OSC2, 0.6f}, {OSC3, 0.375f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.53f},
        {CUTOFF12, 0.4f}, {RESONANCE12, 0.85f}, {ENVMOD12, 0.5f}, {DECAY12, 0.25f},
        {ACCENT12, 0.8f}, {DRIVE12, 1.0f}, {VOLUME12, 0.38f}, {PAN12, 0.45f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.85f}, {ENVMOD34, 0.45f}, {DECAY34, 0.3f},
        {ACCENT34, 0.7f}, {DRIVE34, 1.0f}, {VOLUME34, 0.413f}, {PAN34, 0.55f},
        {FX2_LEV, 0.15f}, {FX2_SIZE, 0.35f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.95f}, {MAIN_VOL, 0.44f},
    }),
    // Screaming lead: full resonance on a high cutoff, an octave up, driven, with a medium glide.
    program("ItDoesScream [K7]", {
        {OSC1, 0.7f}, {OSC2, 0.5f}, {OSC3, 0.5f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.51f}, {WAVE2, 1.0f}, {PWM2, 0.5f},
        {CUTOFF12, 0.6f}, {RESONANCE12, 1.0f}, {ENVMOD12, 0.55f}, {DECAY12, 0.6f},
        {ACCENT12, 0.9f}, {DRIVE12, 0.6f}, {VOLUME12, 0.42f}, {PAN12, 0.45f},
        {ACCENT12_VEL, 1.0f},
        {OCT3, 0.7f}, {TUNE3, 0.48f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.55f}, {RESONANCE34, 0.9f}, {ENVMOD34, 0.5f}, {DECAY34, 0.6f},
        {ACCENT34, 0.8f}, {DRIVE34, 0.5f}, {VOLUME34, 0.36f}, {PAN34, 0.55f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.45f},
        {FX2_LEV, 0.25f}, {FX2_SIZE, 0.6f}, {FX2_DAMP, 0.3f},
        {PORT_SPD, 0.5f}, {MAIN_VOL, 0.525f},
    }),
    // Juno-like string: slow pulse widths in two octaves, the upper one high-passed for air and
    // louder, a room.
    program("JunoXish2 [K7]", {
        {OSC1, 0.6f}, {OSC2, 0.4f}, {OSC3, 0.6f}, {OSC4, 0.4f},
        {OCT1, 0.5f}, {TUNE1, 0.49f}, {WAVE1, 1.0f}, {PWM1, 0.12f},
        {OCT2, 0.5f}, {TUNE2, 0.51f}, {WAVE2, 1.0f}, {PWM2, 0.16f},
        {CUTOFF12, 0.5f}, {RESONANCE12, 0.2f}, {ENVMOD12, 0.2f}, {DECAY12, 0.8f},
        {ACCENT12, 0.5f}, {VOLUME12, 0.49f}, {PAN12, 0.3f},
        {OCT3, 0.7f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 0.1f},
        {OCT4, 0.7f}, {TUNE4, 0.515f}, {WAVE4, 1.0f}, {PWM4, 0.14f},
        {CUTOFF34, 0.45f}, {RESONANCE34, 0.25f}, {ENVMOD34, 0.6f}, {DECAY34, 0.8f},
        {ACCENT34, 0.5f}, {VOLUME34, 0.88f}, {PAN34, 0.7f},
        {FLT34_TYPE, 1.0f},
        {FX2_LEV, 0.24f}, {FX2_SIZE, 0.72f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.864f},
    }),
    // Juno-like bass and lead: pulses whose widths sweep from the narrowest at each note, a saw
    // and a sub octave, a short sweep, a small room and no echoes.
    program("JunoXish-BnL [K7]", {
        {OSC1, 0.7f}, {OSC2, 0.35f}, {OSC3, 0.55f}, {OSC4, 0.4f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 0.6f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.45f}, {RESONANCE12, 0.4f}, {ENVMOD12, 0.5f}, {DECAY12, 0.3f},
        {ACCENT12, 0.65f}, {VOLUME12, 0.8f}, {PAN12, 0.25f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 0.35f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.35f}, {RESONANCE34, 0.35f}, {ENVMOD34, 0.5f}, {DECAY34, 0.35f},
        {ACCENT34, 0.65f}, {VOLUME34, 0.75f}, {PAN34, 0.75f},
        {FX1_TIME, 0.35f}, {FX1_FBCK, 0.25f},
        {FX2_LEV, 0.1f}, {FX2_SIZE, 0.45f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.569f},
    }),
    // Metallic bass and lead: a saw bass under a driven, ringing high-passed narrow pulse and a
    // split ramp an octave up, short comb-like repeats.
    program("MetalBass-Lead [K7]", {
        {OSC1, 0.8f}, {OSC2, 0.4f}, {OSC3, 0.7f}, {OSC4, 0.5f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.6f}, {ENVMOD12, 0.6f}, {DECAY12, 0.25f},
        {ACCENT12, 0.75f}, {DRIVE12, 0.25f}, {VOLUME12, 0.47f}, {PAN12, 0.45f},
        {OCT3, 0.7f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.9f}, {WAVE4, 1.0f}, {PWM4, 0.9f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.6f}, {RESONANCE34, 0.88f}, {ENVMOD34, 0.7f}, {DECAY34, 0.15f},
        {ACCENT34, 0.75f}, {DRIVE34, 0.6f}, {VOLUME34, 0.33f}, {PAN34, 0.55f},
        {FLT34_TYPE, 1.0f},
        {FX1_LEV, 0.15f}, {FX1_TIME, 0.8f}, {FX1_FBCK, 0.3f},
        {FX2_LEV, 0.05f}, {FX2_SIZE, 0.4f}, {FX2_DAMP, 0.2f},
        {PORT_SPD, 0.95f}, {MAIN_VOL, 0.444f},
    }),
    // Octave stacks: saws two octaves down to one up, equal levels, an open filter.
    program("Octavius [K7]", {
        {OSC1, 0.45f}, {OSC2, 0.45f}, {OSC3, 0.45f}, {OSC4, 0.45f},
        {OCT1, 0.1f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.5f}, {RESONANCE12, 0.45f}, {ENVMOD12, 0.4f}, {DECAY12, 0.45f},
        {ACCENT12, 0.65f}, {DRIVE12, 0.05f}, {VOLUME12, 0.8f}, {PAN12, 0.4f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.7f}, {TUNE4, 0.5f}, {WAVE4, 0.55f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.55f}, {RESONANCE34, 0.45f}, {ENVMOD34, 0.4f}, {DECAY34, 0.45f},
        {ACCENT34, 0.65f}, {DRIVE34, 0.05f}, {VOLUME34, 0.8f}, {PAN34, 0.6f},
        {FX1_LEV, 0.15f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.3f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.5f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.95f}, {MAIN_VOL, 0.569f},
    }),
    // Power bass: split ramps in tune and a sub hard through the shaper, accent and drive by
    // velocity.
    program("PoweBass [K7]", {
        {OSC1, 0.7f}, {OSC2, 0.6f}, {OSC3, 0.7f},
        {OCT1, 0.5f}, {TUNE1, 0.5f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 0.15f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.35f}, {RESONANCE12, 0.5f}, {ENVMOD12, 0.55f}, {DECAY12, 0.3f},
        {ACCENT12, 1.0f}, {DRIVE12, 0.7f}, {VOLUME12, 0.31f}, {PAN12, 0.5f},
        {ACCENT12_VEL, 1.0f}, {DRIVE12_VEL, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.2f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.3f}, {DECAY34, 0.3f},
        {ACCENT34, 1.0f}, {DRIVE34, 0.4f}, {VOLUME34, 0.29f}, {PAN34, 0.5f},
        {ACCENT34_VEL, 1.0f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.436f},
    }),
    // High-Q bass: a narrow resonant peak low down, brighter and louder with velocity, barely
    // driven.
    program("QBass2 [K7]", {
        {OSC1, 0.9f}, {OSC2, 0.4f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f},
        {CUTOFF12, 0.12f}, {RESONANCE12, 0.92f}, {ENVMOD12, 0.5f}, {DECAY12, 0.45f},
        {ACCENT12, 0.9f}, {DRIVE12, 0.1f}, {VOLUME12, 0.47f}, {PAN12, 0.5f},
        {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {FX2_LEV, 0.1f}, {FX2_SIZE, 0.25f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.568f},
    }),
    // Saws lead: four plain saws detuned and spread, a gentle sweep, quarter-note echoes.
    program("SawsLead2 [K7]", {
        {OSC1, 0.5f}, {OSC2, 0.5f}, {OSC3, 0.5f}, {OSC4, 0.5f},
        {OCT1, 0.5f}, {TUNE1, 0.47f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.515f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.85f}, {RESONANCE12, 0.3f}, {ENVMOD12, 0.4f}, {DECAY12, 0.5f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.8f}, {PAN12, 0.2f},
        {OCT3, 0.5f}, {TUNE3, 0.485f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.7f}, {TUNE4, 0.53f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.85f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.4f}, {DECAY34, 0.5f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.8f}, {PAN34, 0.8f},
        {FX1_LEV, 0.2f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.35f},
        {FX2_LEV, 0.22f}, {FX2_SIZE, 0.58f}, {FX2_DAMP, 0.4f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.703f},
    }),
    // Screamer for bass and lead: a nearly self-oscillating driven filter screaming down over
    // more than a second, with a sub octave below; no echoes.
    program("ScreamerBnL [K7]", {
        {OSC1, 0.8f}, {OSC2, 0.4f}, {OSC3, 0.6f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2, 0.6f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.35f}, {RESONANCE12, 0.98f}, {ENVMOD12, 0.85f}, {DECAY12, 0.6f},
        {ACCENT12, 0.85f}, {DRIVE12, 0.4f}, {VOLUME12, 0.45f}, {PAN12, 0.5f},
        {ACCENT12_VEL, 1.0f},
        {OCT3, 0.3f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.15f}, {RESONANCE34, 0.3f}, {ENVMOD34, 0.3f}, {DECAY34, 0.3f},
        {ACCENT34, 0.85f}, {VOLUME34, 0.36f}, {PAN34, 0.5f},
        {ACCENT34_VEL, 1.0f},
        {FX1_TIME, 0.35f}, {FX1_FBCK, 0.35f},
        {FX2_LEV, 0.05f}, {FX2_SIZE, 0.4f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.95f}, {MAIN_VOL, 0.46f},
    }),
    // Stab: an instant bright sweep that closes at once, with octaves above, eighth-note echoes.
    program("Stinger+Oct [K7]", {
        {OSC1, 0.525f}, {OSC2, 0.375f}, {OSC3, 0.5f}, {OSC4, 0.35f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.505f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.25f}, {RESONANCE12, 0.6f}, {ENVMOD12, 1.0f},
        {ACCENT12, 0.8f}, {DRIVE12, 0.2f}, {VOLUME12, 1.0f}, {PAN12, 0.45f},
        {ACCENT12_VEL, 1.0f},
        {OCT3, 0.7f}, {TUNE3, 0.495f}, {WAVE3, 1.0f}, {PWM3, 0.4f},
        {OCT4, 0.9f}, {TUNE4, 0.5f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.55f}, {ENVMOD34, 1.0f}, {DECAY34, 0.02f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.15f}, {VOLUME34, 0.7f}, {PAN34, 0.55f},
        {ACCENT34_VEL, 1.0f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.35f},
        {FX2_LEV, 0.2f}, {FX2_SIZE, 0.45f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.513f},
    }),
    // Three-oscillator lead: two soft split ramps under a louder octave-up saw, through an open
    // filter.
    program("TriLead [K7]", {
        {OSC1, 0.45f}, {OSC2, 0.35f}, {OSC3, 0.8f},
        {OCT1, 0.5f}, {TUNE1, 0.49f},
        {OCT2, 0.5f}, {TUNE2, 0.515f}, {WAVE2, 0.1f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 1.0f}, {RESONANCE12, 0.55f}, {ENVMOD12, 0.2f}, {DECAY12, 0.5f},
        {ACCENT12, 0.65f}, {VOLUME12, 0.54f}, {PAN12, 0.45f},
        {OCT3, 0.7f}, {TUNE3, 0.5f}, {WAVE3, 0.5f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 1.0f}, {RESONANCE34, 0.55f}, {ENVMOD34, 0.2f}, {DECAY34, 0.5f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.42f}, {PAN34, 0.55f},
        {FX1_LEV, 0.2f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.3f},
        {FX2_LEV, 0.25f}, {FX2_SIZE, 0.55f}, {FX2_DAMP, 0.5f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.774f},
    }),
    // Very high lead: one and two octaves up, open and resonant, with eighth-note echoes.
    program("UltraHi-Lead [K7]", {
        {OSC1, 0.6f}, {OSC2, 0.45f}, {OSC3, 0.5f},
        {OCT1, 0.9f}, {TUNE1, 0.5f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.52f}, {WAVE2, 1.0f}, {PWM2, 0.5f},
        {CUTOFF12, 0.8f}, {RESONANCE12, 0.6f}, {ENVMOD12, 0.4f}, {DECAY12, 0.5f},
        {ACCENT12, 0.65f}, {DRIVE12, 0.1f}, {VOLUME12, 0.94f}, {PAN12, 0.4f},
        {OCT3, 0.9f}, {TUNE3, 0.48f}, {WAVE3, 1.0f}, {PWM3, 0.35f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.6f}, {RESONANCE34, 0.5f}, {ENVMOD34, 0.3f}, {DECAY34, 0.5f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.78f}, {PAN34, 0.6f},
        {FLT34_TYPE, 1.0f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.4f},
        {FX2_LEV, 0.3f}, {FX2_SIZE, 0.6f}, {FX2_DAMP, 0.3f},
        {PORT_SPD, 0.8f}, {MAIN_VOL, 0.716f},
    }),
    // Effect: unclipped resonant zaps that close in a fifth of a second, pulses reset at each note,
    // swapping sides through short metallic repeats.
    program("ZipperEFX [K7]", {
        {OSC1, 0.7f}, {OSC2, 0.5f}, {OSC3, 0.6f},
        {OCT1, 0.7f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1, 1.0f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.5f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.2f}, {RESONANCE12, 0.97f}, {ENVMOD12, 1.0f},
        {ACCENT12, 0.8f}, {VOLUME12, 0.75f}, {PAN12, 0.5f},
        {PAN12_MODE, 1.0f},
        {OCT3, 0.9f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 1.0f}, {PWM3_MODE, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {CUTOFF34, 0.3f}, {RESONANCE34, 0.95f}, {ENVMOD34, 1.0f},
        {ACCENT34, 0.8f}, {VOLUME34, 0.7f}, {PAN34, 0.5f},
        {FLT34_TYPE, 1.0f}, {PAN34_MODE, 1.0f},
        {FX1_LEV, 0.5f}, {FX1_TIME, 0.8f}, {FX1_FBCK, 0.7f},
        {FX2_LEV, 0.25f}, {FX2_SIZE, 0.5f}, {FX2_DAMP, 0.3f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.254f},
    }),
    // Dark brass from below: low detuned saws through a slowly closing driven filter, a slow glide,
    // quarter-note echoes and a vast hall.
    program("darthCommeth [HN]", {
        {OSC1, 0.7f}, {OSC2, 0.55f}, {OSC3, 0.338f}, {OSC4, 0.225f},
        {OCT1, 0.3f}, {TUNE1, 0.49f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.5f}, {TUNE2, 0.515f}, {WAVE2, 0.5f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.05f}, {RESONANCE12, 0.4f}, {ENVMOD12, 0.4f}, {DECAY12, 0.9f},
        {ACCENT12, 0.75f}, {DRIVE12, 0.5f}, {VOLUME12, 0.29f}, {PAN12, 0.4f},
        {UNUSED27, 0.33f},
        {OCT3, 0.1f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3, 0.05f},
        {OCT4, 0.3f}, {TUNE4, 0.47f},
        {CUTOFF34, 0.2f}, {RESONANCE34, 0.45f}, {ENVMOD34, 0.35f}, {DECAY34, 1.0f},
        {ACCENT34, 0.7f}, {DRIVE34, 0.288f}, {VOLUME34, 0.516f}, {PAN34, 0.6f},
        {UNUSED51, 0.66f},
        {FX1_LEV, 0.25f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.39f}, {UNUSED55, 0.5f},
        {FX2_LEV, 0.35f}, {FX2_SIZE, 0.86f}, {FX2_DAMP, 0.55f}, {UNUSED59, 0.5f},
        {PORT_SPD, 0.2f}, {MAIN_VOL, 0.485f},
    }),
    // Hard acid: a heavily driven, ringing single saw, accent and cutoff by velocity,
    // sixteenth-note echoes.
    program("Dr.HardASS [HN]", {
        {OSC1, 1.0f}, {OSC2, 0.3f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 0.5f}, {WAVE2, 1.0f}, {PWM2_MODE, 1.0f},
        {CUTOFF12, 0.3f}, {RESONANCE12, 0.9f}, {ENVMOD12, 0.65f}, {DECAY12, 0.25f},
        {ACCENT12, 1.0f}, {DRIVE12, 0.8f}, {VOLUME12, 0.43f}, {PAN12, 0.5f},
        {CUTOFF12_VEL, 1.0f}, {ACCENT12_VEL, 1.0f}, {UNUSED27, 0.71f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {UNUSED51, 0.29f},
        {FX1_LEV, 0.3f}, {FX1_TIME, 0.5f}, {FX1_FBCK, 0.4f}, {UNUSED55, 0.64f},
        {FX2_LEV, 0.15f}, {FX2_SIZE, 0.3f}, {FX2_DAMP, 0.5f}, {UNUSED59, 0.18f},
        {PORT_SPD, 1.0f}, {MAIN_VOL, 0.593f},
    }),
    // Floating seventies lead: soft pulses and ramps in tune, a slow glide, quarter-note echoes,
    // hall.
    program("Floyd [HN]", {
        {OSC1, 0.6f}, {OSC2, 0.4f}, {OSC3, 0.5f}, {OSC4, 0.3f},
        {OCT1, 0.5f}, {TUNE1, 0.5f}, {WAVE1, 1.0f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.7f}, {TUNE2, 0.5f},
        {CUTOFF12, 0.6f}, {RESONANCE12, 0.4f}, {ENVMOD12, 0.05f}, {DECAY12, 0.9f},
        {ACCENT12, 0.6f}, {VOLUME12, 0.77f}, {PAN12, 0.35f},
        {UNUSED27, 0.86f},
        {OCT3, 0.5f}, {TUNE3, 0.5f}, {WAVE3, 1.0f}, {PWM3_MODE, 1.0f},
        {OCT4, 0.3f}, {TUNE4, 0.5f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.55f}, {RESONANCE34, 0.4f}, {ENVMOD34, 0.05f}, {DECAY34, 1.0f},
        {ACCENT34, 0.6f}, {VOLUME34, 0.79f}, {PAN34, 0.65f},
        {UNUSED51, 0.12f},
        {FX1_LEV, 0.35f}, {FX1_TIME, 0.2f}, {FX1_FBCK, 0.45f}, {UNUSED55, 0.38f},
        {FX2_LEV, 0.5f}, {FX2_SIZE, 0.76f}, {FX2_DAMP, 0.45f}, {UNUSED59, 0.77f},
        {PORT_SPD, 0.35f}, {MAIN_VOL, 0.397f},
    }),
    // Effect: low dissonant saws (one octave down at most) under a high-passed growl clipped to the
    // limit, endless eighth-note echoes in a vast hall.
    program("Hell [HN]", {
        {OSC1, 0.8f}, {OSC2, 0.7f}, {OSC3, 0.8f}, {OSC4, 0.6f},
        {OCT1, 0.3f}, {WAVE1, 0.5f}, {PWM1_MODE, 1.0f},
        {OCT2, 0.3f}, {TUNE2, 1.0f},
        {CUTOFF12, 0.35f}, {RESONANCE12, 0.85f}, {ENVMOD12, 0.5f}, {DECAY12, 1.0f},
        {ACCENT12, 0.9f}, {VOLUME12, 0.28f}, {PAN12, 0.35f},
        {OCT3, 0.3f}, {TUNE3, 0.56f}, {WAVE3, 1.0f}, {PWM3, 0.3f},
        {OCT4, 0.5f}, {TUNE4, 0.44f}, {WAVE4, 0.5f}, {PWM4_MODE, 1.0f},
        {CUTOFF34, 0.5f}, {RESONANCE34, 0.9f}, {ENVMOD34, 0.6f}, {DECAY34, 0.8f},
        {ACCENT34, 0.9f}, {DRIVE34, 1.0f}, {VOLUME34, 0.24f}, {PAN34, 0.65f},
        {FLT34_TYPE, 1.0f},
        {FX1_LEV, 0.45f}, {FX1_TIME, 0.35f}, {FX1_FBCK, 0.85f},
        {FX2_LEV, 0.4f}, {FX2_SIZE, 0.85f}, {FX2_DAMP, 0.2f},
        {PORT_SPD, 0.2f}, {MAIN_VOL, 0.564f},
    }),
    program("Init", {
        {OSC1, 1.0f},
        {OCT1, 0.5f}, {TUNE1, 0.5f},
        {OCT2, 0.5f},
        {CUTOFF12, 1.0f},
        {VOLUME12, 1.0f}, {PAN12, 0.5f},
        {OCT3, 0.5f}, {TUNE3, 0.5f},
        {OCT4, 0.5f}, {TUNE4, 0.5f},
        {PORT_SPD, 0.46f}, {MAIN_VOL, 1.0f},
    }),
}};
// clang-format on

static_assert(sizeof(FactoryBank) == 17920);

}  // namespace gorak
