#pragma once
// Words typed on a command line, compared as a person means them: in any case, by their ending,
// as whole numbers.

#include <cstdint>
#include <string>

namespace gorak::host {

std::string lowerCase(std::string text);

/// True when text ends with ending in any case ("Take.WAV" ends with ".wav").
bool endsWithInAnyCase(const std::string& text, const std::string& ending);

/// The value of a word made of digits alone (no sign, at most nine), or -1.
int32_t wholeNumber(const std::string& text);

}  // namespace gorak::host
