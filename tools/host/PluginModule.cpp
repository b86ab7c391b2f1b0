#include "tools/host/PluginSession.h"

#include "tools/host/ClapSession.h"
#include "tools/host/VstSession.h"

namespace gorak::host {

// A file whose name ends in .clap is a CLAP plug-in; VST 2 takes the rest.
std::unique_ptr<PluginModule> openPluginModule(const std::string& path, std::string& error)
{
    if (isClapPath(path))
        return openClapModule(path, error);
    return openVstModule(path, error);
}

}  // namespace gorak::host
