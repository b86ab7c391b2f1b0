#include "tools/host/ProgramChoice.h"

#include "tools/host/NearestName.h"

#include <algorithm>
#include <cctype>

namespace gorak::host {

namespace {

/// Candidates listed in a message before "and N more".
constexpr size_t kListedCandidates = 5;

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isWholeNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 9
           && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string programText(const std::vector<std::string>& names, size_t index)
{
    return std::to_string(index) + " \"" + names[index] + "\"";
}

}  // namespace

bool chooseProgram(const std::string& text, const std::vector<std::string>& names, int32_t& index, std::string& error)
{
    const std::string option = "--program " + (text.find(' ') == std::string::npos ? text : "\"" + text + "\"");
    if (names.empty()) {
        error = option + ": the plug-in has no programs";
        return false;
    }
    if (isWholeNumber(text) && std::stol(text) < static_cast<long>(names.size())) {
        index = static_cast<int32_t>(std::stol(text));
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
        const std::string name = lowerCase(names[i]);
        if (name == lower)
            sameIgnoringCase.push_back(i);
        else if (!lower.empty() && name.compare(0, lower.size(), lower) == 0)
            begun.push_back(i);
    }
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
    if (isWholeNumber(text) || (text.size() > 1 && text[0] == '-' && isWholeNumber(text.substr(1)))) {
        error = option + ": " + range + " (or give a program's name; --list-programs lists them)";
        return false;
    }
    const std::string nearest = nearestName(text, names, true);
    error = option + ": no program of that name";
    if (!nearest.empty()) {
        const size_t at = static_cast<size_t>(std::find(names.begin(), names.end(), nearest) - names.begin());
        error += "; did you mean " + programText(names, at) + "?";
    }
    error += " (--list-programs lists the plug-in's programs)";
    return false;
}

}  // namespace gorak::host
