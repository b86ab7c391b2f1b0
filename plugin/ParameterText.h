#pragma once
// A parameter's value as text, for the formats whose hosts ask for it by value (VST 3, CLAP): the
// word of the choice the value selects for the stepped parameters (ParameterMetadata.h), "%.2f"
// for the others, as VST 2 shows every value. And the way back, for a value a user types.

#include <cstddef>
#include <cstdint>

namespace gorak {

/// The choice the engine makes of value (ParameterChoice.h, at the engine's rounding), or -1 for a
/// parameter the engine reads continuously. index must be 0..61.
int32_t choiceOfValue(int32_t index, float value);

/// The text of value for parameter index (0..61), cut to capacity (see HostText.h).
void parameterValueText(int32_t index, float value, char* text, size_t capacity);

/// The value a text stands for: a choice's word (in any case) gives the value that selects it, a
/// number is taken as it stands. False for anything else; index must be 0..61.
bool parameterValueOfText(int32_t index, const char* text, float& value);

}  // namespace gorak
