#include "tools/host/PluginLibrary.h"

#include "tools/host/PluginBinary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace gorak::host {

namespace {

constexpr const char* kEntryNames[] = {"VSTPluginMain", "main"};

#if defined(_WIN32)
void* loadLibrary(const std::string& path, std::string& error)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void unloadLibrary(void* handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
void* loadLibrary(const std::string& path, std::string& error)
{
    // A path without a slash would be searched for in the library path instead of opened.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves the functions the plug-in needs here, so a missing one fails the load and
    // not a later call.
    void* handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is asked once and kept.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + path;
    }
    return handle;
}

void* findSymbol(void* handle, const char* name)
{
    return dlsym(handle, name);
}

void unloadLibrary(void* handle)
{
    dlclose(handle);
}
#endif

}  // namespace

bool openPluginLibrary(const std::string& path, PluginLibrary& library, std::string& error)
{
    library = PluginLibrary{};
    // The loader's own messages do not say what a file of another kind is, and a cut file can
    // kill the process inside the loader.
    if (!checkPluginBinary(path, error))
        return false;
    library.handle = loadLibrary(path, error);
    if (library.handle == nullptr)
        return false;
    for (const char* name : kEntryNames) {
        if (void* symbol = findSymbol(library.handle, name)) {
            library.entry = reinterpret_cast<vst::EntryProc>(symbol);
            library.entryName = name;
            return true;
        }
    }
    error = path + " exports neither VSTPluginMain nor main";
    closePluginLibrary(library);
    return false;
}

void closePluginLibrary(PluginLibrary& library)
{
    if (library.handle != nullptr)
        unloadLibrary(library.handle);
    // The entry pointed into the unloaded code; emptying the record also makes a second close do
    // nothing.
    library = PluginLibrary{};
}

}  // namespace gorak::host
