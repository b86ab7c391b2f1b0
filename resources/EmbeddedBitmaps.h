#pragma once
// The table of compiled-in bitmaps that the build generates from the bitmap files (see
// EmbedBitmaps.cmake); used where the platform has no resource section of its own.

#include <cstddef>
#include <cstdint>

namespace gorak {

struct EmbeddedBitmap {
    int32_t id;
    const uint8_t* data;  // the file without its 14-byte file header
    size_t size;
};

extern const EmbeddedBitmap embeddedBitmaps[];
extern const size_t embeddedBitmapCount;

}  // namespace gorak
