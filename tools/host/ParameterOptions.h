#pragma once
// The --param P=V options of render and bench: a parameter by number or by name, and its value.

#include "tools/host/CommandLine.h"
#include "tools/host/PluginSession.h"

#include <string>
#include <vector>

namespace gorak::host {

bool readParameterOptions(const CommandLine& commandLine, std::vector<ParameterSetting>& settings,
                          std::string& error);

}  // namespace gorak::host
