// findBitmapResource on Windows: the bitmaps are RT_BITMAP resources of the plug-in DLL, whose
// data is already a DIB (the resource compiler drops the file header).

#include "resources/BitmapResources.h"

#include <windows.h>

namespace gorak {

namespace {

HMODULE resourceModule = nullptr;

// Until the load entry names the module, search the one that holds this code (the plug-in DLL),
// not the host's executable, which a null handle would mean.
HMODULE moduleOfThisCode() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleOfThisCode), &module);
    return module;
}

constexpr int32_t largestResourceId = 0xFFFF;

}  // namespace

void setResourceModule(void* moduleInstance) {
    resourceModule = static_cast<HMODULE>(moduleInstance);
}

BitmapResource findBitmapResource(int32_t id) {
    // A resource id is 16 bits wide: a larger number would name another resource.
    if (id <= 0 || id > largestResourceId) {
        return {nullptr, 0};
    }
    HMODULE module = resourceModule != nullptr ? resourceModule : moduleOfThisCode();
    HRSRC info = FindResource(module, MAKEINTRESOURCE(id), RT_BITMAP);
    if (info == nullptr) {
        return {nullptr, 0};
    }
    HGLOBAL loaded = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0) {
        return {nullptr, 0};
    }
    return {static_cast<const uint8_t*>(data), size};
}

}  // namespace gorak
