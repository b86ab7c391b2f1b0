/*
 * Sorts a command's words into positional words and name-value pairs, then reads numbers out of
 * them. parseCommandLine must run first and rejects names missing from the specs. Repeated options
 * are all stored in order, and the lookups decide what a repeat means: value takes the last,
 * values takes the whole list. The two number readers leave the caller's default alone when the
 * option is absent or its text is refused.
 */
#include "tools/host/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace gorak::host {

bool CommandLine::has(const std::string& name) const
{
    for (const auto& option : options)
        if (option.first == name)
            return true;
    return false;
}

std::string CommandLine::value(const std::string& name, const std::string& fallback) const
{
    std::string result = fallback;
    // No early exit, so a later option overrides an earlier one.
    for (const auto& option : options)
        if (option.first == name)
            result = option.second;
    return result;
}

std::vector<std::string> CommandLine::values(const std::string& name) const
{
    std::vector<std::string> result;
    for (const auto& option : options)
        if (option.first == name)
            result.push_back(option.second);
    return result;
}

bool parseCommandLine(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                      CommandLine& commandLine, std::string& error)
{
    commandLine = CommandLine{};
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Words without leading dashes are positional, and so are "-" and "--", being shorter than
        // three characters.
        if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
            commandLine.positional.push_back(word);
            continue;
        }
        std::string name = word.substr(2);
        std::string value;
        bool inlineValue = false;
        // Splits at the first equals sign, so --name=a=b gives the value "a=b".
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : specs)
            if (name == candidate.name)
                spec = &candidate;
        if (spec == nullptr) {
            error = "unknown option --" + name;
            return false;
        }
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= words.size()) {
                error = "--" + name + " needs a value";
                return false;
            }
            // Takes the next word whatever it looks like, so a negative number or a word with
            // leading dashes can be a value. The increment keeps the loop from reading it again.
            value = words[++i];
        } else if (!spec->takesValue && inlineValue) {
            error = "--" + name + " takes no value";
            return false;
        }
        commandLine.options.emplace_back(name, value);
    }
    return true;
}

bool readNumber(const CommandLine& commandLine, const std::string& name, double low, double high,
                double& value, std::string& error)
{
    if (!commandLine.has(name))
        return true;
    const std::string text = commandLine.value(name);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod must have used the whole text, so "12x" is refused. It also accepts "nan" and "inf";
    // isfinite is needed because NaN would pass both range comparisons.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(number) || number < low
        || number > high) {
        error = "--" + name + " " + text + ": give a number from " + std::to_string(low) + " to "
                + std::to_string(high);
        return false;
    }
    value = number;
    return true;
}

bool readInteger(const CommandLine& commandLine, const std::string& name, int64_t low, int64_t high,
                 int64_t& value, std::string& error)
{
    if (!commandLine.has(name))
        return true;
    const std::string text = commandLine.value(name);
    char* end = nullptr;
    // Base 10 stops at the point of "12.5", which the end check then refuses. A number too large
    // for long long comes back as its limit, so the range check catches it when low and high lie
    // inside those limits.
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || number < low || number > high) {
        error = "--" + name + " " + text + ": give a whole number from " + std::to_string(low)
                + " to " + std::to_string(high);
        return false;
    }
    value = number;
    return true;
}

}  // namespace gorak::host
