// The VST 2 front end's module: the plug-in library, opened once, which makes one VstSession per
// run and answers info with the report every VST 2 host sees.

#include "tools/host/PluginReport.h"
#include "tools/host/PluginReportText.h"
#include "tools/host/VstSession.h"

#include <cstdio>

namespace gorak::host {

namespace {

class VstModule : public PluginModule {
public:
    explicit VstModule(const PluginLibrary& opened) : library(opened) {}
    ~VstModule() override { closePluginLibrary(library); }
    VstModule(const VstModule&) = delete;
    VstModule& operator=(const VstModule&) = delete;

    std::unique_ptr<PluginSession> newSession() override { return std::make_unique<VstSession>(library); }

    bool printReport(const std::string& path, bool json, std::string& error) override
    {
        PluginReport report;
        if (!collectPluginReport(library, report, error))
            return false;
        if (json)
            std::fputs(pluginReportJson(report).write().c_str(), stdout);
        else
            printPluginReport(path, report);
        std::fflush(stdout);
        return true;
    }

private:
    PluginLibrary library;
};

}  // namespace

std::unique_ptr<PluginModule> openVstModule(const std::string& path, std::string& error)
{
    PluginLibrary library;
    if (!openPluginLibrary(path, library, error))
        return nullptr;
    return std::make_unique<VstModule>(library);
}

}  // namespace gorak::host
