// The VST 2 library's entry points: the exported main, which hosts call with their callback, and
// on Windows the load entry that records the module instance handle.

#include "resources/BitmapResources.h"
#include "vst/SynthPlugin.h"
#include "vst/VstAbi.h"
#include "vst/VstAdapter.h"

#include <memory>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

std::unique_ptr<gorak::SynthPlugin> makeSynthPlugin(gorak::HostCallbacks* host)
{
    std::unique_ptr<gorak::SynthPlugin> plugin(new (std::nothrow) gorak::SynthPlugin(host));
    if (plugin == nullptr || plugin->creationFailed)
        return nullptr;
    return plugin;
}

}  // namespace

// Exported as "main": a .def file renames it on Windows, an assembler name does on Linux.
#if defined(_WIN32)
extern "C" vst::AEffect* VST_CALLBACK gorakPluginMain(vst::HostCallback host);
#else
extern "C" __attribute__((visibility("default"))) vst::AEffect* gorakPluginMain(vst::HostCallback host)
    __asm__("main");
#endif

extern "C" vst::AEffect* VST_CALLBACK gorakPluginMain(vst::HostCallback host)
{
    // Hosts call this while scanning: it builds the object and nothing else (no window, no I/O).
    if (host == nullptr)
        return nullptr;
    try {
        if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        return gorak::VstAdapter::create(host, &makeSynthPlugin);
    } catch (...) {
        return nullptr;
    }
}

#if defined(_WIN32)
// Records the module instance for every reason code: the editor loads its bitmaps through it.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
    gorak::setResourceModule(instance);
    return TRUE;
}
#endif
