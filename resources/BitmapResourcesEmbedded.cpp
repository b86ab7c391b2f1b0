// findBitmapResource for platforms without a resource section: the bitmaps are byte arrays
// compiled into the binary.

#include "resources/BitmapResources.h"
#include "resources/EmbeddedBitmaps.h"

namespace gorak {

BitmapResource findBitmapResource(int32_t id) {
    for (size_t i = 0; i < embeddedBitmapCount; ++i) {
        if (embeddedBitmaps[i].id == id) {
            return {embeddedBitmaps[i].data, embeddedBitmaps[i].size};
        }
    }
    return {nullptr, 0};
}

void setResourceModule(void*) {}

}  // namespace gorak
