#pragma once
// Decodes a device-independent bitmap as Windows stores it in a bitmap resource: a
// BITMAPINFOHEADER, the palette and the pixel rows, with no file header in front. Only the kind
// the editor's artwork uses is accepted: 8 bits per pixel, uncompressed, with a palette of at
// most 256 colours. Anything malformed is rejected rather than guessed at.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gorak {

/// The bytes of one device-independent bitmap, as a resource holds them.
struct DibBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top
};

/// Largest width or height accepted; the editor's largest bitmap is 720 pixels wide.
constexpr int32_t kMaxDibDimension = 4096;

std::optional<DecodedImage> decodeDib(DibBytes dib);

}  // namespace gorak
