/*
 * Scores a typed word against a list of known names and returns the best one in its own spelling.
 * Both sides are put in lower case, then measured with a table of edit counts. Names that the word
 * begins are collected on the way and serve only when none was within the limit.
 */
#include "tools/host/NearestName.h"

#include "tools/host/Words.h"

#include <algorithm>

namespace gorak::host {

namespace {

/// Edits that turn a into b, a swap of two neighbouring letters counting as one.
size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // "form" and "from" cost 1 this way instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string nearestName(const std::string& word, const std::vector<std::string>& names, bool beginnings)
{
    const std::string typed = lowerCase(word);
    if (typed.empty())
        return "";
    const size_t allowed = typed.size() <= 4 ? 1 : 2;
    std::string best;
    // One above the limit, so the strict comparison below rejects names too far off and keeps the
    // first of equally near ones.
    size_t bestDistance = allowed + 1;
    std::vector<std::string> begun;
    for (const std::string& name : names) {
        const std::string known = lowerCase(name);
        if (typed.size() >= 2 && known.compare(0, typed.size(), typed) == 0)
            begun.push_back(name);
        size_t distance = editDistance(typed, known);
        if (beginnings && known.size() > typed.size())
            distance = std::min(distance, editDistance(typed, known.substr(0, typed.size())));
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    if (!best.empty())
        return best;
    // Two or more names with this beginning give no answer, since nothing here prefers one of
    // them.
    return begun.size() == 1 ? begun.front() : "";
}

}  // namespace gorak::host
