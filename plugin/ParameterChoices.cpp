/*
 * Maps a stepped parameter's value to the choice the engine hears, and choices to and from their
 * words. Word lookups are bounded by parameterChoiceCount, whose 0 for a continuous parameter or
 * an index out of range keeps the labels from being read. heardChoice checks no index itself.
 */
#include "plugin/ParameterChoices.h"

#include "engine/ParameterChoice.h"
#include "engine/TruncationRounding.h"

#include <cctype>
#include <cstring>

namespace gorak {

namespace {

const ChoiceLabels& labelsOf(int32_t index)
{
    return ParameterDescriptions[static_cast<size_t>(index)].choices;
}

// The length is passed because text may still have trailing spaces after it; inner spaces must
// match.
bool sameWord(const char* text, size_t length, const char* word)
{
    if (std::strlen(word) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

}  // namespace

int32_t parameterChoiceCount(int32_t index)
{
    return isParameterIndex(index) ? labelsOf(index).count : 0;
}

int32_t heardChoice(int32_t index, float value)
{
    // Under the engine's rounding: a value on the edge between two choices lands where the
    // engine puts it, not one choice up.
    const TruncationRounding truncation;
    return ParameterTable[static_cast<size_t>(index)].reading == ParameterReading::kSwitch
               ? switchPosition(value)
               : parameterChoice(index, value);
}

const char* choiceLabel(int32_t index, int32_t choice)
{
    const int32_t count = parameterChoiceCount(index);
    return choice >= 0 && choice < count ? labelsOf(index).labels[choice] : "";
}

// For an octave parameter " as PLAYED " is trimmed to 9 characters and gives 2; a text of spaces
// alone matches no word.
int32_t choiceNamed(int32_t index, const char* text)
{
    if (text == nullptr)
        return -1;
    while (*text == ' ')
        ++text;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    for (int32_t choice = 0; choice < parameterChoiceCount(index); ++choice)
        if (sameWord(text, length, labelsOf(index).labels[choice]))
            return choice;
    return -1;
}

}  // namespace gorak
