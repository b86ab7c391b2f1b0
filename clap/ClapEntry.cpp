// The CLAP library's one exported symbol, clap_entry, and the plug-in factory behind it; on
// Windows also the load entry that records the module instance (the editor loads its bitmaps
// through it). Hosts call all of this while scanning: it builds nothing until create_plugin, and
// that opens no window and touches no display.

#include "clap/ClapDescriptor.h"
#include "clap/ClapPlugin.h"
#include "resources/BitmapResources.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

uint32_t CLAP_CALL pluginCount(const clap::plugin_factory_t* /*factory*/)
{
    return 1;
}

const clap::plugin_descriptor_t* CLAP_CALL pluginDescriptor(const clap::plugin_factory_t* /*factory*/,
                                                            uint32_t index)
{
    return index == 0 ? &gorak::clapDescriptor() : nullptr;
}

const clap::plugin_t* CLAP_CALL createPlugin(const clap::plugin_factory_t* /*factory*/, const clap::host_t* host,
                                             const char* pluginId)
{
    if (pluginId == nullptr || std::strcmp(pluginId, gorak::kClapPluginId) != 0)
        return nullptr;
    try {
        return gorak::ClapPlugin::create(host);
    } catch (...) {
        return nullptr;
    }
}

const clap::plugin_factory_t kFactory = {pluginCount, pluginDescriptor, createPlugin};

bool CLAP_CALL entryInit(const char* /*pluginPath*/)
{
    return true;
}

void CLAP_CALL entryDeinit() {}

const void* CLAP_CALL entryFactory(const char* factoryId)
{
    return factoryId != nullptr && std::strcmp(factoryId, clap::PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}

}  // namespace

// The exported record; a .def file exports it on Windows, the version script elsewhere.
#if defined(_WIN32)
extern "C" const clap::plugin_entry_t clap_entry;
#else
extern "C" __attribute__((visibility("default"))) const clap::plugin_entry_t clap_entry;
#endif

extern "C" const clap::plugin_entry_t clap_entry = {clap::VERSION, entryInit, entryDeinit, entryFactory};

#if defined(_WIN32)
// Records the module instance for every reason code: the editor loads its bitmaps through it.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
    gorak::setResourceModule(instance);
    return TRUE;
}
#endif
