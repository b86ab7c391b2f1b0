#pragma once
// The editor's bitmaps, ids 128 to 144, embedded in the plug-in binary: Windows bitmap resources
// in the DLL, compiled-in byte arrays elsewhere. Both give the same bytes.

#include <cstddef>
#include <cstdint>

namespace gorak {

/// A bitmap as a device-independent bitmap: BITMAPINFOHEADER, palette, pixel rows (no file header).
struct BitmapResource {
    const uint8_t* data;
    size_t size;
};

/// The bitmap with resource id 128..144, or {nullptr, 0} when there is none.
BitmapResource findBitmapResource(int32_t id);

/// Windows: the module instance handle (HINSTANCE) whose resources are searched; the DLL's
/// load entry calls it. Elsewhere it is ignored.
void setResourceModule(void* moduleInstance);

}  // namespace gorak
