/*
 * Turns each --param option into a name and a float, appended in the order given; the first
 * malformed one stops the reading, with those before it already in settings.
 */
#include "tools/host/ParameterOptions.h"

#include <cstdlib>

namespace gorak::host {

bool readParameterOptions(const CommandLine& commandLine, std::vector<ParameterSetting>& settings,
                          std::string& error)
{
    for (const std::string& text : commandLine.values("param")) {
        // The last '=' splits, so a name may hold one.
        const size_t equals = text.rfind('=');
        const std::string valueText = equals == std::string::npos ? "" : text.substr(equals + 1);
        char* end = nullptr;
        const double value = std::strtod(valueText.c_str(), &end);
        // "a=b=2" sets "a=b" to 2; a missing name, a missing value and trailing text, as in
        // "gain=3dB", are refused.
        if (equals == std::string::npos || equals == 0 || valueText.empty()
            || end != valueText.c_str() + valueText.size()) {
            error = "--param " + text + ": give PARAMETER=VALUE";
            return false;
        }
        settings.push_back(ParameterSetting{text.substr(0, equals), static_cast<float>(value)});
    }
    return true;
}

}  // namespace gorak::host
