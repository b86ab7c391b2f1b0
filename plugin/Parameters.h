#pragma once
// The 62 parameters: their indices and the names the host shows.

#include <cmath>
#include <cstdint>

namespace gorak {

constexpr int32_t kNumParameters = 62;
constexpr int32_t kNumPrograms = 64;

/// Parameter indices. Indices 4..27 belong to section 12 and 28..51 to section 34: index
/// 4 + k and 28 + k play the same role, so a section's parameter is its section-12 index plus
/// kSectionParameterStride times the section number.
enum ParameterIndex : int32_t {
    OSC1 = 0,
    OSC2 = 1,
    OSC3 = 2,
    OSC4 = 3,
    OCT1 = 4,
    TUNE1 = 5,
    WAVE1 = 6,
    PWM1 = 7,
    OCT2 = 8,
    TUNE2 = 9,
    WAVE2 = 10,
    PWM2 = 11,
    CUTOFF12 = 12,
    RESONANCE12 = 13,
    ENVMOD12 = 14,
    DECAY12 = 15,
    ACCENT12 = 16,
    DRIVE12 = 17,
    VOLUME12 = 18,
    PAN12 = 19,
    PWM1_MODE = 20,
    PWM2_MODE = 21,
    FLT12_TYPE = 22,
    CUTOFF12_VEL = 23,
    ACCENT12_VEL = 24,
    DRIVE12_VEL = 25,
    PAN12_MODE = 26,
    UNUSED27 = 27,
    OCT3 = 28,
    TUNE3 = 29,
    WAVE3 = 30,
    PWM3 = 31,
    OCT4 = 32,
    TUNE4 = 33,
    WAVE4 = 34,
    PWM4 = 35,
    CUTOFF34 = 36,
    RESONANCE34 = 37,
    ENVMOD34 = 38,
    DECAY34 = 39,
    ACCENT34 = 40,
    DRIVE34 = 41,
    VOLUME34 = 42,
    PAN34 = 43,
    PWM3_MODE = 44,
    PWM4_MODE = 45,
    FLT34_TYPE = 46,
    CUTOFF34_VEL = 47,
    ACCENT34_VEL = 48,
    DRIVE34_VEL = 49,
    PAN34_MODE = 50,
    UNUSED51 = 51,
    FX1_LEV = 52,
    FX1_TIME = 53,
    FX1_FBCK = 54,
    UNUSED55 = 55,
    FX2_LEV = 56,
    FX2_SIZE = 57,
    FX2_DAMP = 58,
    UNUSED59 = 59,
    PORT_SPD = 60,
    MAIN_VOL = 61,
};

constexpr int32_t kSectionParameterStride = 24;

/// The oscillator-level parameter of a section's oscillator (section 0 or 1, oscillator 0 or 1).
constexpr int32_t oscillatorLevelParameter(int32_t section, int32_t oscillator)
{
    return OSC1 + 2 * section + oscillator;
}

/// A section's parameter from its section-12 index (OCT1 .. PAN12_MODE).
constexpr int32_t sectionParameter(int32_t section, int32_t section12Index)
{
    return section12Index + kSectionParameterStride * section;
}

/// Index of the first parameter of a section oscillator's block of four (octave, tune, wave, pwm).
constexpr int32_t oscillatorParameter(int32_t section, int32_t oscillator, int32_t section12Index)
{
    return sectionParameter(section, section12Index) + 4 * oscillator;
}

constexpr bool isParameterIndex(int32_t index)
{
    return index >= 0 && index < kNumParameters;
}

/// Any finite value is a parameter value, inside 0..1 or not. NaN and the infinities are not:
/// setParameter ignores them, so a broken automation lane or project file cannot reach the engine,
/// whose filter and effect memories would keep a NaN for good.
inline bool isParameterValue(float value)
{
    return std::isfinite(value);
}

constexpr bool isProgramIndex(int32_t index)
{
    return index >= 0 && index < kNumPrograms;
}

/// The name getParameterName gives for an index of 0..61; four indices have an empty name.
const char* parameterName(int32_t index);

}  // namespace gorak
