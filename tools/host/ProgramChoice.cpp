/*
 * Resolves the text given for --program to an index into the plug-in's list of names. A number in
 * range wins outright, then an exact name; matches that ignore case and mere beginnings count only
 * once the whole list has been scanned. Text that settles on no single program gives a message in
 * error and leaves index as it was.
 */
#include "tools/host/ProgramChoice.h"

#include "tools/host/NearestName.h"
#include "tools/host/Words.h"

#include <algorithm>

namespace gorak::host {

namespace {

/// Candidates listed in a message before "and N more".
constexpr size_t kListedCandidates = 5;

std::string programText(const std::vector<std::string>& names, size_t index)
{
    return std::to_string(index) + " \"" + names[index] + "\"";
}

}  // namespace

int32_t programNumber(const std::string& text, int32_t count)
{
    // Only the upper bound is tested here, as a negative result passes through. With 128 programs
    // "127" gives 127 and "128" gives -1, which lets the caller try it as a name.
    const int32_t number = wholeNumber(text);
    return number < count ? number : -1;
}

bool chooseProgram(const std::string& text, const std::vector<std::string>& names, int32_t& index, std::string& error)
{
    const std::string option = "--program " + (text.find(' ') == std::string::npos ? text : "\"" + text + "\"");
    if (names.empty()) {
        error = option + ": the plug-in has no programs";
        return false;
    }
    if (const int32_t number = programNumber(text, static_cast<int32_t>(names.size())); number >= 0) {
        index = number;
        return true;
    }
    const std::string lower = lowerCase(text);
    std::vector<size_t> sameIgnoringCase;
    std::vector<size_t> begun;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            index = static_cast<int32_t>(i);
            return true;
        }
        // An exact match further down the list still wins, so these are only collected until the
        // loop ends.
        const std::string name = lowerCase(names[i]);
        if (name == lower)
            sameIgnoringCase.push_back(i);
        else if (!lower.empty() && name.compare(0, lower.size(), lower) == 0)
            begun.push_back(i);
    }
    // A whole name hides the beginnings: "cat" picks "Cat" even when "Cat Bass" is there too.
    const std::vector<size_t>& found = !sameIgnoringCase.empty() ? sameIgnoringCase : begun;
    if (found.size() == 1) {
        index = static_cast<int32_t>(found.front());
        return true;
    }
    const std::string range = "the plug-in has programs 0 to " + std::to_string(names.size() - 1);
    if (found.size() > 1) {
        error = option + ": " + std::to_string(found.size()) + " programs begin so:";
        for (size_t i = 0; i < found.size() && i < kListedCandidates; ++i)
            error += (i == 0 ? " " : ", ") + programText(names, found[i]);
        if (found.size() > kListedCandidates)
            error += " and " + std::to_string(found.size() - kListedCandidates) + " more";
        error += "; give more of the name, or its number";
        return false;
    }
    // Reached only when no name matched, so "-3" or a number past the end gets the valid range
    // instead of a name suggestion.
    if (wholeNumber(text) >= 0 || (text.size() > 1 && text[0] == '-' && wholeNumber(text.substr(1)) >= 0)) {
        error = option + ": " + range + " (or give a program's name; gorak-host render PLUGIN --list-programs lists them)";
        return false;
    }
    const std::string nearest = nearestName(text, names, true);
    error = option + ": no program of that name";
    if (!nearest.empty()) {
        const size_t at = static_cast<size_t>(std::find(names.begin(), names.end(), nearest) - names.begin());
        error += "; did you mean " + programText(names, at) + "?";
    }
    error += " (gorak-host render PLUGIN --list-programs lists the plug-in's programs)";
    return false;
}

}  // namespace gorak::host
