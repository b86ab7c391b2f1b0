#include "tools/host/SharedLibrary.h"

#include "tools/host/PluginBinary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace gorak::host {

#if defined(_WIN32)
void* loadSharedLibrary(const std::string& path, std::string& error)
{
    // The loader's own messages do not say what a file of another kind is, and a cut file can
    // kill the process inside the loader.
    if (!checkPluginBinary(path, error))
        return nullptr;
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(module);
}

void* findLibrarySymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void unloadSharedLibrary(void* library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}
#else
void* loadSharedLibrary(const std::string& path, std::string& error)
{
    if (!checkPluginBinary(path, error))
        return nullptr;
    // A path without a slash would be searched for in the library path instead of opened.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + path;
    }
    return handle;
}

void* findLibrarySymbol(void* library, const char* name)
{
    return dlsym(library, name);
}

void unloadSharedLibrary(void* library)
{
    dlclose(library);
}
#endif

}  // namespace gorak::host
