#pragma once
// The command line of one gorak-host command: positional words and options, checked against
// the options the command knows. Options are --name VALUE, --name=VALUE, or a short form -x
// VALUE for the common ones; "--" ends the options. An unknown option is answered with the
// nearest known one.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gorak::host {

struct OptionSpec {
    const char* name;  // without the leading dashes
    bool takesValue;
    char shortName = 0;  // 'o' for -o, or 0 for none
};

struct CommandLine {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given, by long name

    bool has(const std::string& name) const;
    /// The last value given for name, or fallback.
    std::string value(const std::string& name, const std::string& fallback = "") const;
    /// Every value given for a repeatable option, in order.
    std::vector<std::string> values(const std::string& name) const;
};

bool parseCommandLine(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                      CommandLine& commandLine, std::string& error);

/// The option a positional word looks like it was meant for, with the word: "--midi song.mid"
/// for a command that has --midi, '--notes "C2:0:1"', and so on; empty when it looks like none.
std::string strayWordOption(const std::string& word, const std::vector<OptionSpec>& specs);

/// A positional word that the command does not take: "song.mid: did you mean --midi song.mid?",
/// or "unexpected WORD: give TAKEN" (taken: what the command's positional words are).
std::string strayWordMessage(const std::string& word, const std::vector<OptionSpec>& specs,
                             const std::string& taken);

/// Numbers of options, checked against their range; false with a message in error otherwise.
bool readNumber(const CommandLine& commandLine, const std::string& name, double low, double high,
                double& value, std::string& error);
bool readInteger(const CommandLine& commandLine, const std::string& name, int64_t low, int64_t high,
                 int64_t& value, std::string& error);

}  // namespace gorak::host
