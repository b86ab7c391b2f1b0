/*
 * Turns the words after a command's name into options and positional words, then answers later
 * queries on them. parseCommandLine checks each option against the caller's specs and stores it
 * under its long name, so "-o x" and "--png x" look alike afterwards. has, value and values search
 * that list by name, and readNumber and readInteger build on them to check a value's text and
 * range. The stray-word functions run on words the parser accepted as positional but the command
 * cannot use, and guess the option that was meant.
 */
#include "tools/host/CommandLine.h"

#include "tools/host/NearestName.h"
#include "tools/host/Words.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gorak::host {

namespace {

/// Files that a word names by its ending, and the option that takes such a file.
struct FileKind {
    const char* ending;
    const char* option;
};

// strayWordOption takes the first row whose ending fits and whose option the command has, so a row
// for a missing option is passed over rather than ending the search.
constexpr FileKind kFileKinds[] = {
    {".mid", "midi"}, {".midi", "midi"}, {".smf", "midi"}, {".kar", "midi"}, {".wav", "out"},
    {".rf64", "out"}, {".flac", "out"}, {".mp3", "out"}, {".ogg", "out"}, {".png", "png"},
};

bool hasOption(const std::vector<OptionSpec>& specs, const std::string& name)
{
    return std::any_of(specs.begin(), specs.end(), [&](const OptionSpec& spec) { return name == spec.name; });
}

/// A word such as "-12" is a value (a negative number), not an option.
bool isNegativeNumber(const std::string& word)
{
    // The second character must be a digit or a dot, so "-.5" counts as a number while "-" and
    // "-o" do not. The cast keeps isdigit defined for bytes above 127.
    return word.size() >= 2 && word[0] == '-' && (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

// typed is shown as the user wrote it, dashes included, while name is the bare word compared with
// the known names. An empty result from nearestName drops the suggestion.
std::string unknownOption(const std::string& typed, const std::string& name, const std::vector<OptionSpec>& specs)
{
    std::vector<std::string> names;
    for (const OptionSpec& spec : specs)
        names.push_back(spec.name);
    const std::string nearest = nearestName(name, names);
    return "unknown option " + typed + (nearest.empty() ? "" : "; did you mean --" + nearest + "?");
}

std::string quotedIfSpaced(const std::string& word)
{
    return word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
}

}  // namespace

bool CommandLine::has(const std::string& name) const
{
    for (const auto& option : options)
        if (option.first == name)
            return true;
    return false;
}

std::string CommandLine::value(const std::string& name, const std::string& fallback) const
{
    // The loop runs on after a match, so a later repeat overrides an earlier one: "--wait 100
    // --wait 200" gives "200".
    std::string result = fallback;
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
    // Drops whatever the caller's object held. After a failure it keeps the words read up to the
    // faulty one, so it is of use only when the result is true.
    commandLine = CommandLine{};
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is shorter than two characters and lands here as a positional word; after
        // "--" even "--png" does.
        if (optionsEnded || word.size() < 2 || word[0] != '-' || isNegativeNumber(word)) {
            commandLine.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* spec = nullptr;
        std::string typed = word;
        std::string value;
        bool inlineValue = false;
        if (word[1] == '-') {
            std::string name = word.substr(2);
            // Only the first '=' splits, so "--param=a=b" gives the name "param" and the value
            // "a=b".
            if (const size_t equals = name.find('='); equals != std::string::npos) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
                inlineValue = true;
            }
            typed = "--" + name;
            for (const OptionSpec& candidate : specs)
                if (name == candidate.name)
                    spec = &candidate;
            if (spec == nullptr) {
                error = unknownOption(typed, name, specs);
                return false;
            }
        } else {
            for (const OptionSpec& candidate : specs)
                if (word.size() == 2 && candidate.shortName != 0 && word[1] == candidate.shortName)
                    spec = &candidate;
            if (spec == nullptr) {
                // "-out" for "--out" is a common slip; so is a short option the command lacks.
                const std::string name = word.substr(1);
                error = hasOption(specs, name) ? "unknown option " + word + "; did you mean --" + name + "?"
                                               : unknownOption(word, name, specs);
                return false;
            }
        }
        const std::string longName = std::string("--") + spec->name;
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= words.size()) {
                error = typed == longName ? typed + " needs a value" : typed + " (" + longName + ") needs a value";
                return false;
            }
            // The next word is taken whatever it looks like, so "--png --reopen" makes "--reopen"
            // the file name. The increment keeps the loop from reading it again.
            value = words[++i];
        } else if (!spec->takesValue && inlineValue) {
            error = longName + " takes no value";
            return false;
        }
        // Flags are stored too, with an empty value; has finds them by name alone.
        commandLine.options.emplace_back(spec->name, value);
    }
    return true;
}

std::string strayWordOption(const std::string& word, const std::vector<OptionSpec>& specs)
{
    for (const FileKind& kind : kFileKinds)
        if (word.size() > std::string(kind.ending).size() && endsWithInAnyCase(word, kind.ending)
            && hasOption(specs, kind.option))
            return std::string("--") + kind.option + " " + quotedIfSpaced(word);
    // A note such as C2:0:1 or a whole note string.
    if (hasOption(specs, "notes") && std::count(word.begin(), word.end(), ':') >= 2)
        return "--notes \"" + word + "\"";
    // A leading '=' has no name before it and is turned down. front is reached only once find has
    // succeeded, so the word is not empty here.
    if (hasOption(specs, "param") && word.find('=') != std::string::npos && word.front() != '=')
        return "--param " + word;
    return "";
}

std::string strayWordMessage(const std::string& word, const std::vector<OptionSpec>& specs, const std::string& taken)
{
    const std::string option = strayWordOption(word, specs);
    if (!option.empty())
        return word + ": did you mean " + option + "?";
    return "unexpected " + quotedIfSpaced(word) + ": give " + taken + "; options start with --";
}

bool readNumber(const CommandLine& commandLine, const std::string& name, double low, double high,
                double& value, std::string& error)
{
    // An option that was not given is no error and leaves value untouched, so the caller's default
    // stands.
    if (!commandLine.has(name))
        return true;
    const std::string text = commandLine.value(name);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so end must reach the end of the text:
    // "5x" fails. Empty text would pass that test and needs its own. isfinite catches "nan", which
    // both range comparisons would let through, and "inf".
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(number) || number < low
        || number > high) {
        char range[96];
        std::snprintf(range, sizeof range, "%g to %g", low, high);
        error = "--" + name + " " + text + ": give a number from " + range;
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
    // Base 10 reads "010" as 10 and stops at the 'x' of "0x10" or the dot of "5.5", which the end
    // test below rejects. A number too big for the type comes back as the type's limit and fails
    // any narrower range.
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
