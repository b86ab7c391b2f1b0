#pragma once
// Writes 8-bit RGB images as PNG files: uncompressed deflate blocks, so no compression library
// is needed. Used for offscreen renders and screenshots.

#include <cstdint>
#include <string>
#include <vector>

namespace gorak {

/// pixels holds width x height pixels, row by row from the top, 3 bytes (R, G, B) each.
std::vector<uint8_t> encodePng(const uint8_t* pixels, int32_t width, int32_t height);

/// Writes the PNG file; false when the file cannot be written.
bool writePngFile(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height);

}  // namespace gorak
