#include "tools/host/PluginSession.h"

#include "tools/host/VstSession.h"

namespace gorak::host {

// Every plug-in file is a VST 2 library today; the front ends of other formats take the paths
// that are theirs (a .vst3 bundle, a .clap file) here, before VST 2 takes the rest.
std::unique_ptr<PluginModule> openPluginModule(const std::string& path, std::string& error)
{
    return openVstModule(path, error);
}

}  // namespace gorak::host
