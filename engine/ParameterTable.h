#pragma once
// The 62 parameters as one table: for each index the name the host shows, how the engine reads
// the value, and what the editor shows for it. Values are floats addressed by index; the engine
// reads them as they stand, and nothing clamps them.
//
// The index map is two identical blocks of 24, one per section: 4..27 for section 12 and 28..51
// for section 34, where 4 + k and 28 + k play the same role. Indices 0..3 hold the four
// oscillator levels, 52..59 the two effects in blocks of four with an empty last slot, 60 and 61
// the glide time and the main volume. The four empty indices are read by nothing.

#include <array>
#include <cstddef>
#include <cstdint>

namespace gorak {

constexpr int32_t kNumParameters = 62;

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

/// A section oscillator's parameter from oscillator 1's index (OCT1, TUNE1, WAVE1 or PWM1).
constexpr int32_t oscillatorParameter(int32_t section, int32_t oscillator, int32_t section12Index)
{
    return sectionParameter(section, section12Index) + 4 * oscillator;
}

constexpr bool isParameterIndex(int32_t index)
{
    return index >= 0 && index < kNumParameters;
}

/// How the engine reads a parameter's value.
enum class ParameterReading : uint8_t {
    kContinuous,  // as it stands: a level, an amount, a position, a rate
    kChoice,      // trunc(value x (positions - 0.01)): one of `positions` choices
    kSwitch,      // trunc(value + 0.5): 0 below 0.5, 1 from 0.5
    kUnread,      // by nothing
};

/// What the editor shows for a parameter.
enum class ParameterControl : uint8_t {
    kNone,    // no control
    kKnob,    // a filmstrip knob
    kSwitch,  // a lamp that steps through its states on each click
};

struct ParameterInfo {
    const char* name;  // as the host shows it
    ParameterReading reading;
    int32_t positions;  // choices and switches: how many values the engine tells apart; else 0
    /// value x choiceScale, truncated, is the choice. Computed here, at compile time: the engine
    /// runs under truncation, where positions - 0.01 would come out one unit lower.
    float choiceScale;
    ParameterControl control;
    /// Knobs: how many evenly spaced positions the knob's picture steps through, or 0 when it
    /// follows the value frame by frame. Switches: the lamp's states.
    int32_t shownPositions;
};

namespace parameter_rows {

constexpr ParameterInfo knob(const char* name)
{
    return {name, ParameterReading::kContinuous, 0, 0.0f, ParameterControl::kKnob, 0};
}

constexpr ParameterInfo choiceKnob(const char* name, int32_t positions, int32_t shownPositions)
{
    return {name, ParameterReading::kChoice, positions, static_cast<float>(positions) - 0.01f,
            ParameterControl::kKnob, shownPositions};
}

constexpr ParameterInfo choiceSwitch(const char* name, int32_t positions)
{
    return {name, ParameterReading::kChoice, positions, static_cast<float>(positions) - 0.01f,
            ParameterControl::kSwitch, positions};
}

constexpr ParameterInfo twoWaySwitch(const char* name)
{
    return {name, ParameterReading::kSwitch, 2, 0.0f, ParameterControl::kSwitch, 2};
}

constexpr ParameterInfo unread()
{
    return {"", ParameterReading::kUnread, 0, 0.0f, ParameterControl::kNone, 0};
}

constexpr int32_t kOctaves = 5;         // factors 0.25, 0.5, 1, 2, 4
constexpr int32_t kResetModes = 3;      // pulse-width LFO: running, from 0.5, from 0
constexpr int32_t kVelocityModes = 3;   // none, inverted, direct
constexpr int32_t kDivisions = 7;       // tempo divisions, two beats to a thirty-second
constexpr int32_t kDivisionMarks = 8;   // the time knobs' pictures have eight marks for the seven

}  // namespace parameter_rows

inline constexpr std::array<ParameterInfo, kNumParameters> ParameterTable = [] {
    using namespace parameter_rows;
    return std::array<ParameterInfo, kNumParameters>{{
        knob("OSC1"), knob("OSC2"), knob("OSC3"), knob("OSC4"),
        // Section 12: oscillators 1 and 2, filter 12.
        choiceKnob("OCT1", kOctaves, kOctaves), knob("TUNE1"), knob("WAVE1"), knob("PWM1"),
        choiceKnob("OCT2", kOctaves, kOctaves), knob("TUNE2"), knob("WAVE2"), knob("PWM2"),
        knob("CUTOFF12"), knob("RESONANCE12"), knob("ENVMOD12"), knob("DECAY12"),
        knob("ACCENT12"), knob("DRIVE12"), knob("VOLUME12"), knob("PAN12"),
        choiceSwitch("PWM1_MODE", kResetModes), choiceSwitch("PWM2_MODE", kResetModes),
        twoWaySwitch("FLT12_TYPE"), choiceSwitch("CUTOFF12_VEL", kVelocityModes),
        choiceSwitch("ACCENT12_VEL", kVelocityModes), choiceSwitch("DRIVE12_VEL", kVelocityModes),
        twoWaySwitch("PAN12_MODE"), unread(),
        // Section 34: oscillators 3 and 4, filter 34.
        choiceKnob("OCT3", kOctaves, kOctaves), knob("TUNE3"), knob("WAVE3"), knob("PWM3"),
        choiceKnob("OCT4", kOctaves, kOctaves), knob("TUNE4"), knob("WAVE4"), knob("PWM4"),
        knob("CUTOFF34"), knob("RESONANCE34"), knob("ENVMOD34"), knob("DECAY34"),
        knob("ACCENT34"), knob("DRIVE34"), knob("VOLUME34"), knob("PAN34"),
        choiceSwitch("PWM3_MODE", kResetModes), choiceSwitch("PWM4_MODE", kResetModes),
        twoWaySwitch("FLT34_TYPE"), choiceSwitch("CUTOFF34_VEL", kVelocityModes),
        choiceSwitch("ACCENT34_VEL", kVelocityModes), choiceSwitch("DRIVE34_VEL", kVelocityModes),
        twoWaySwitch("PAN34_MODE"), unread(),
        // Delay, reverb, glide and main volume.
        knob("FX1_LEV"), choiceKnob("FX1_TIME", kDivisions, kDivisionMarks), knob("FX1_FBCK"), unread(),
        knob("FX2_LEV"), knob("FX2_SIZE"), knob("FX2_DAMP"), unread(),
        choiceKnob("PORT_SPD", kDivisions, kDivisionMarks), knob("MAIN_VOL"),
    }};
}();

/// The name the host shows for an index of 0..61; empty for the four unused indices and for any
/// other index.
constexpr const char* parameterName(int32_t index)
{
    return isParameterIndex(index) ? ParameterTable[static_cast<size_t>(index)].name : "";
}

}  // namespace gorak
