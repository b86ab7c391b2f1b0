#include "tools/host/PluginLibrary.h"

#include "tools/host/SharedLibrary.h"

namespace gorak::host {

namespace {

constexpr const char* kEntryNames[] = {"VSTPluginMain", "main"};

}  // namespace

bool openPluginLibrary(const std::string& path, PluginLibrary& library, std::string& error)
{
    library = PluginLibrary{};
    library.handle = loadSharedLibrary(path, error);
    if (library.handle == nullptr)
        return false;
    for (const char* name : kEntryNames) {
        if (void* symbol = findLibrarySymbol(library.handle, name)) {
            library.entry = reinterpret_cast<vst::EntryProc>(symbol);
            library.entryName = name;
            return true;
        }
    }
    error = path + " exports neither VSTPluginMain nor main";
    if (findLibrarySymbol(library.handle, "clap_entry") != nullptr)
        error += " (it exports clap_entry: a CLAP plug-in loads from a file whose name ends in .clap)";
    closePluginLibrary(library);
    return false;
}

void closePluginLibrary(PluginLibrary& library)
{
    if (library.handle != nullptr)
        unloadSharedLibrary(library.handle);
    library = PluginLibrary{};
}

}  // namespace gorak::host
