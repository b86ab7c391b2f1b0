#pragma once
// "Did you mean": the known name nearest to a word someone typed, by edit distance (a letter
// left out, added, changed or two swapped), or the one known name the word begins.

#include <string>
#include <vector>

namespace gorak::host {

/// The nearest of names, compared without regard to case; empty when none is close enough to be
/// what was meant (at most one edit in a short word, two in a longer one). With beginnings, a
/// word is also compared with the beginning of each name, as long as itself ("Cat Base" is near
/// "Cat Bass [TY]").
std::string nearestName(const std::string& word, const std::vector<std::string>& names, bool beginnings = false);

}  // namespace gorak::host
