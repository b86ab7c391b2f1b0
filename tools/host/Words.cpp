/*
 * Compares and reads words without regard to locale-free subtleties: case is folded byte by byte
 * through the C library.
 */
#include "tools/host/Words.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace gorak::host {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWithInAnyCase(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && lowerCase(text.substr(text.size() - ending.size())) == lowerCase(ending);
}

int32_t wholeNumber(const std::string& text)
{
    // Nine digits reach 999999999, which fits int32_t, so the conversion cannot overflow; "007"
    // gives 7.
    if (text.empty() || text.size() > 9
        || !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return -1;
    return static_cast<int32_t>(std::atol(text.c_str()));
}

}  // namespace gorak::host
