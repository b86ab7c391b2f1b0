/*
 * Writes a parameter value as text and reads such text back. choiceOfValue decides the form: a
 * choice gives its word, and -1 leads to a number with two decimals. Reading tries the words
 * first, then a number, so a continuous value returns rounded: 0.333 is shown as 0.33 and read as
 * 0.33.
 */
#include "plugin/ParameterText.h"

#include "engine/ParameterChoice.h"
#include "engine/TruncationRounding.h"
#include "plugin/HostText.h"
#include "plugin/ParameterMetadata.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gorak {

namespace {

bool sameWord(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // Equal only when both ended together: "Off" against "Offset" stops at '\0' and 's'.
    return *a == *b;
}

}  // namespace

int32_t choiceOfValue(int32_t index, float value)
{
    const ParameterInfo& row = ParameterTable[static_cast<size_t>(index)];
    // The engine makes the choice at a control tick, under truncation: a value at the border of
    // two choices falls as it falls there.
    const TruncationRounding truncation;
    if (row.reading == ParameterReading::kChoice)
        return parameterChoice(index, value);
    if (row.reading == ParameterReading::kSwitch)
        return switchPosition(value);
    return -1;
}

void parameterValueText(int32_t index, float value, char* text, size_t capacity)
{
    const ChoiceLabels& choices = ParameterDescriptions[static_cast<size_t>(index)].choices;
    const int32_t choice = choiceOfValue(index, value);
    if (choice >= 0 && choice < choices.count) {
        copyText(text, choices.labels[choice], capacity);
        return;
    }
    // The longest finite float takes 43 characters here: sign, 39 digits, point and two decimals.
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%.2f", static_cast<double>(value));
    copyText(text, formatted, capacity);
}

bool parameterValueOfText(int32_t index, const char* text, float& value)
{
    if (text == nullptr)
        return false;
    const ChoiceLabels& choices = ParameterDescriptions[static_cast<size_t>(index)].choices;
    // "1 octave up" is choice 3 of 5 and gives 3 / 4 = 0.75.
    for (int32_t choice = 0; choice < choices.count; ++choice) {
        if (sameWord(text, choices.labels[choice])) {
            value = choiceValue(index, choice);
            return true;
        }
    }
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    while (end != nullptr && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // Refuses text without a number, trailing characters other than white space, and the "inf" and
    // "nan" that strtod accepts. The 1e30 limit keeps the cast within float's range; value is left
    // unchanged on refusal.
    if (end == text || end == nullptr || *end != '\0' || !std::isfinite(number) || std::fabs(number) > 1e30)
        return false;
    value = static_cast<float>(number);
    return true;
}

}  // namespace gorak
