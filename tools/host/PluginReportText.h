#pragma once
// A VST 2 plug-in report (PluginReport.h) as a person reads it, or as JSON that holds nothing
// that depends on the platform or on the file's path, so that two builds' reports compare.

#include "tools/host/JsonValue.h"
#include "tools/host/PluginReport.h"

#include <string>

namespace gorak::host {

JsonValue pluginReportJson(const PluginReport& report);
void printPluginReport(const std::string& path, const PluginReport& report);

}  // namespace gorak::host
