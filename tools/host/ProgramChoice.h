#pragma once
// A program asked for on the command line, by number or by name, found among the names the
// plug-in gives its programs.

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

/// The program a whole number names among count programs, or -1 for text that is not one.
int32_t programNumber(const std::string& text, int32_t count);

/// text is a whole number within the plug-in's programs, or a name: first the name as it
/// stands, then the same name in any case, then the one name that begins so in any case
/// ("cat" for "Cat Bass [TY]"). False with a message that lists what matches or what is near.
bool chooseProgram(const std::string& text, const std::vector<std::string>& names, int32_t& index,
                   std::string& error);

}  // namespace gorak::host
