// The CLAP front end's module: the library, opened (and its entry initialised) once, which makes
// one ClapSession per run and answers info with what a CLAP host sees.

#include "tools/host/ClapReport.h"
#include "tools/host/ClapSession.h"

#include <cstdio>

namespace gorak::host {

namespace {

class ClapModule : public PluginModule {
public:
    explicit ClapModule(const ClapLibrary& opened) : library(opened) {}
    ~ClapModule() override { closeClapLibrary(library); }
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    std::unique_ptr<PluginSession> newSession() override { return std::make_unique<ClapSession>(library); }

    bool printReport(const std::string& path, bool json, std::string& error) override
    {
        ClapReport report;
        if (!collectClapReport(library, report, error))
            return false;
        if (json)
            std::fputs(clapReportJson(report).write().c_str(), stdout);
        else
            printClapReport(path, report);
        std::fflush(stdout);
        return true;
    }

private:
    ClapLibrary library;
};

}  // namespace

std::unique_ptr<PluginModule> openClapModule(const std::string& path, std::string& error)
{
    ClapLibrary library;
    if (!openClapLibrary(path, library, error))
        return nullptr;
    return std::make_unique<ClapModule>(library);
}

}  // namespace gorak::host
