#pragma once
// The stepped parameters as the formats that show their choices present them: which choice the
// engine hears for a value, the word of a choice, and the choice a word names. The words are
// ParameterMetadata.h's; the value that selects a choice is its choiceValue.

#include "plugin/ParameterMetadata.h"

#include <cstdint>

namespace gorak {

/// How many choices the engine tells apart in parameter index (0..61): 2 to 7, or 0 for a
/// parameter read as it stands (and the unused ones).
int32_t parameterChoiceCount(int32_t index);

/// The choice the engine hears for value, as the engine computes it (under its truncation):
/// trunc(value x (N - 0.01)) or trunc(value + 0.5), held within 0 .. N - 1. Index must name a
/// stepped parameter.
int32_t heardChoice(int32_t index, float value);

/// The word of choice (0 .. N - 1) of a stepped parameter; empty for another choice.
const char* choiceLabel(int32_t index, int32_t choice);

/// The choice whose word text is, in any case and with spaces around it ignored; -1 for none.
int32_t choiceNamed(int32_t index, const char* text);

}  // namespace gorak
