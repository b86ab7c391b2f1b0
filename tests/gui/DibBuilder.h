#pragma once
// Builds 8-bit device-independent bitmaps (header, palette, bottom-up rows) for tests, with a
// palette whose entry 0 is magenta and whose other entries are all distinct and not magenta.

#include "gui/DibDecoder.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace gorak::testing {

/// The colour of palette entry index in builtPalette.
uint32_t paletteColor(uint8_t index);

/// width x height pixels; pixelIndex(h, v) gives the palette entry of each (v = 0 is the top).
std::vector<uint8_t> buildDib(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& pixelIndex,
                              uint32_t paletteEntries = 256, bool topDown = false);

inline DibBytes bytesOf(const std::vector<uint8_t>& dib) { return DibBytes{dib.data(), dib.size()}; }

}  // namespace gorak::testing
