#pragma once
// The command line of one gorak-host command: positional words and --options, checked against
// the options the command knows.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gorak::host {

struct OptionSpec {
    const char* name;  // without the leading dashes
    bool takesValue;
};

struct CommandLine {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given

    bool has(const std::string& name) const;
    /// The last value given for name, or fallback.
    std::string value(const std::string& name, const std::string& fallback = "") const;
    /// Every value given for a repeatable option, in order.
    std::vector<std::string> values(const std::string& name) const;
};

bool parseCommandLine(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                      CommandLine& commandLine, std::string& error);

/// Numbers of options, checked against their range; false with a message in error otherwise.
bool readNumber(const CommandLine& commandLine, const std::string& name, double low, double high,
                double& value, std::string& error);
bool readInteger(const CommandLine& commandLine, const std::string& name, int64_t low, int64_t high,
                 int64_t& value, std::string& error);

}  // namespace gorak::host
