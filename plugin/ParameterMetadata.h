#pragma once
// What a host can show of each parameter beyond its VST 2 name and "%.2f" display: a readable
// title, the part of the panel it belongs to, its unit, and for the stepped knobs and the lamps
// the words of every choice with the value that selects it. One source for each plug-in format
// that shows more than VST 2 does; the VST 2 names and displays stay the parameter table's.
//
// Every value stays the parameter's own 0..1 value, as the engine reads it, so a unit is given
// only where that value is itself in the unit (the linear levels); the other knobs are positions
// on a curve the engine computes, and say so through their titles, not through a false unit.

#include "engine/ParameterTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace gorak {

/// The parts of the panel, as hosts group the parameters.
enum class ParameterGroup : uint8_t {
    kSection12,  // oscillators 1 and 2, filter and amplifier 1+2
    kSection34,  // oscillators 3 and 4, filter and amplifier 3+4
    kDelay,
    kReverb,
    kMain,  // glide time and main volume
    kNone,  // the four unused indices
};

struct ParameterGroupInfo {
    const char* symbol;  // letters, digits and underscores, for formats that name groups by symbol
    const char* title;
};

inline constexpr std::array<ParameterGroupInfo, 5> ParameterGroups = {{
    {"section12", "Section 1+2"},
    {"section34", "Section 3+4"},
    {"delay", "Delay"},
    {"reverb", "Reverb"},
    {"main", "Glide and main volume"},
}};

enum class ParameterUnit : uint8_t {
    kNone,
    kCoefficient,  // a linear gain, 1 being unity
};

/// The words of a stepped parameter's choices, in the order of the engine's choices.
struct ChoiceLabels {
    const char* const* labels;
    int32_t count;
};

struct ParameterDescription {
    const char* title;
    ParameterGroup group;
    ParameterUnit unit;
    ChoiceLabels choices;  // empty for continuous parameters
};

namespace parameter_descriptions {

// The words the README's tables and the panel's captions give each choice.
inline constexpr const char* kOctaves[] = {"2 octaves down", "1 octave down", "As played", "1 octave up",
                                           "2 octaves up"};
// TempoDivisionTable: 2 beats down to 1/32 of a beat; a beat is a quarter note.
inline constexpr const char* kDelayTimes[] = {"1/2 note", "1/4 note", "1/8 note", "1/16 note",
                                              "1/32 note", "1/64 note", "1/128 note"};
// A glide takes half of the note value that the delay takes for the same choice.
inline constexpr const char* kGlideTimes[] = {"1/4 note", "1/8 note", "1/16 note", "1/32 note",
                                              "1/64 note", "1/128 note", "1/256 note"};
// Dark, red and green: where the pulse width starts at each note.
inline constexpr const char* kPulseWidthStarts[] = {"Runs free", "Starts thin", "Starts full"};
// The panel's legend beside the velocity lamps: OFF, INV, DIR.
inline constexpr const char* kVelocityModes[] = {"Off", "Inverted", "Direct"};
inline constexpr const char* kFilterTypes[] = {"Low-pass", "High-pass"};
inline constexpr const char* kPanModes[] = {"Fixed", "Alternating"};

template <size_t N>
constexpr ChoiceLabels choices(const char* const (&labels)[N])
{
    return {labels, static_cast<int32_t>(N)};
}

constexpr ParameterDescription level(const char* title, ParameterGroup group)
{
    return {title, group, ParameterUnit::kCoefficient, {nullptr, 0}};
}

constexpr ParameterDescription amount(const char* title, ParameterGroup group)
{
    return {title, group, ParameterUnit::kNone, {nullptr, 0}};
}

constexpr ParameterDescription stepped(const char* title, ParameterGroup group, ChoiceLabels labels)
{
    return {title, group, ParameterUnit::kNone, labels};
}

constexpr ParameterDescription unused(const char* title)
{
    return {title, ParameterGroup::kNone, ParameterUnit::kNone, {nullptr, 0}};
}

}  // namespace parameter_descriptions

/// By parameter index, beside ParameterTable.
inline constexpr std::array<ParameterDescription, kNumParameters> ParameterDescriptions = [] {
    using namespace parameter_descriptions;
    constexpr ParameterGroup s12 = ParameterGroup::kSection12;
    constexpr ParameterGroup s34 = ParameterGroup::kSection34;
    constexpr ParameterGroup delay = ParameterGroup::kDelay;
    constexpr ParameterGroup reverb = ParameterGroup::kReverb;
    constexpr ParameterGroup main = ParameterGroup::kMain;
    return std::array<ParameterDescription, kNumParameters>{{
        level("Osc 1 level", s12), level("Osc 2 level", s12), level("Osc 3 level", s34), level("Osc 4 level", s34),
        // Section 12.
        stepped("Osc 1 octave", s12, choices(kOctaves)), amount("Osc 1 tune", s12), amount("Osc 1 wave", s12),
        amount("Osc 1 PWM rate", s12),
        stepped("Osc 2 octave", s12, choices(kOctaves)), amount("Osc 2 tune", s12), amount("Osc 2 wave", s12),
        amount("Osc 2 PWM rate", s12),
        amount("Filter 1+2 cutoff", s12), amount("Filter 1+2 resonance", s12), amount("Filter 1+2 env mod", s12),
        amount("Filter 1+2 decay", s12),
        amount("Amp 1+2 accent", s12), amount("Amp 1+2 drive", s12), level("Amp 1+2 volume", s12),
        amount("Amp 1+2 pan", s12),
        stepped("Osc 1 PWM start", s12, choices(kPulseWidthStarts)),
        stepped("Osc 2 PWM start", s12, choices(kPulseWidthStarts)),
        stepped("Filter 1+2 type", s12, choices(kFilterTypes)),
        stepped("Filter 1+2 cutoff velocity", s12, choices(kVelocityModes)),
        stepped("Amp 1+2 accent velocity", s12, choices(kVelocityModes)),
        stepped("Amp 1+2 drive velocity", s12, choices(kVelocityModes)),
        stepped("Amp 1+2 pan mode", s12, choices(kPanModes)), unused("Unused 27"),
        // Section 34.
        stepped("Osc 3 octave", s34, choices(kOctaves)), amount("Osc 3 tune", s34), amount("Osc 3 wave", s34),
        amount("Osc 3 PWM rate", s34),
        stepped("Osc 4 octave", s34, choices(kOctaves)), amount("Osc 4 tune", s34), amount("Osc 4 wave", s34),
        amount("Osc 4 PWM rate", s34),
        amount("Filter 3+4 cutoff", s34), amount("Filter 3+4 resonance", s34), amount("Filter 3+4 env mod", s34),
        amount("Filter 3+4 decay", s34),
        amount("Amp 3+4 accent", s34), amount("Amp 3+4 drive", s34), level("Amp 3+4 volume", s34),
        amount("Amp 3+4 pan", s34),
        stepped("Osc 3 PWM start", s34, choices(kPulseWidthStarts)),
        stepped("Osc 4 PWM start", s34, choices(kPulseWidthStarts)),
        stepped("Filter 3+4 type", s34, choices(kFilterTypes)),
        stepped("Filter 3+4 cutoff velocity", s34, choices(kVelocityModes)),
        stepped("Amp 3+4 accent velocity", s34, choices(kVelocityModes)),
        stepped("Amp 3+4 drive velocity", s34, choices(kVelocityModes)),
        stepped("Amp 3+4 pan mode", s34, choices(kPanModes)), unused("Unused 51"),
        // Delay, reverb, glide and main volume.
        amount("Delay level", delay), stepped("Delay time", delay, choices(kDelayTimes)),
        amount("Delay feedback", delay), unused("Unused 55"),
        amount("Reverb level", reverb), amount("Reverb size", reverb), amount("Reverb damping", reverb),
        unused("Unused 59"),
        stepped("Glide time", main, choices(kGlideTimes)), level("Main volume", main),
    }};
}();

/// The value that selects a stepped parameter's choice: choice / (choices - 1), the values the
/// editor's lamps set (0, 0.5, 1 and 0, 1). Each lies inside its choice's range, whichever way
/// the engine reads it (trunc(value x (N - 0.01)) or trunc(value + 0.5)).
constexpr float choiceValue(int32_t index, int32_t choice)
{
    const int32_t count = ParameterDescriptions[static_cast<size_t>(index)].choices.count;
    return count > 1 ? static_cast<float>(choice) / static_cast<float>(count - 1) : 0.0f;
}

namespace parameter_descriptions {

/// A parameter has words for its choices exactly when the engine reads it as choices, one word
/// for each; the unused indices alone have no group, and each section's parameters are in its
/// group; titles are never empty.
constexpr bool matchesTheParameterTable()
{
    for (size_t i = 0; i < ParameterTable.size(); ++i) {
        const ParameterInfo& row = ParameterTable[i];
        const ParameterDescription& description = ParameterDescriptions[i];
        const bool stepped = row.reading == ParameterReading::kChoice || row.reading == ParameterReading::kSwitch;
        if (description.choices.count != (stepped ? row.positions : 0))
            return false;
        if ((row.reading == ParameterReading::kUnread) != (description.group == ParameterGroup::kNone))
            return false;
        if (description.title == nullptr || description.title[0] == '\0')
            return false;
        const int32_t index = static_cast<int32_t>(i);
        for (int32_t section = 0; section < 2; ++section) {
            const int32_t first = sectionParameter(section, OCT1);
            const bool inSection = (index >= first && index < first + kSectionParameterStride)
                                   || index == oscillatorLevelParameter(section, 0)
                                   || index == oscillatorLevelParameter(section, 1);
            const ParameterGroup group = section == 0 ? ParameterGroup::kSection12 : ParameterGroup::kSection34;
            if (inSection && row.reading != ParameterReading::kUnread && description.group != group)
                return false;
        }
    }
    return true;
}
static_assert(matchesTheParameterTable());

}  // namespace parameter_descriptions

}  // namespace gorak
