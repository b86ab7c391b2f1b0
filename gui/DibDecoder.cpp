/*
 * Turns a bitmap held in memory into 0x00RRGGBB pixels with the top row first. decodeDib reads the
 * header fields, rejects unsupported kinds, checks that the palette and rows fit in the given
 * bytes, and only then reads them. Any failure returns an empty optional, never a partial image.
 */
#include "gui/DibDecoder.h"

namespace gorak {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kMaxPaletteEntries = 256;
constexpr size_t kPaletteEntrySize = 4;  // blue, green, red, reserved

uint32_t readU32(const uint8_t* p)
{
    // Built byte by byte, so neither the alignment of p nor the machine's byte order matters. The
    // casts come first because a uint8_t would otherwise be promoted to a signed int before the
    // shift by 24.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int32_t readI32(const uint8_t* p) { return static_cast<int32_t>(readU32(p)); }

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<DecodedImage> decodeDib(DibBytes dib)
{
    if (dib.data == nullptr || dib.size < kInfoHeaderSize)
        return std::nullopt;
    const uint8_t* header = dib.data;
    const uint32_t headerSize = readU32(header);
    const int32_t width = readI32(header + 4);
    const int32_t signedHeight = readI32(header + 8);
    const uint16_t planes = readU16(header + 12);
    const uint16_t bitsPerPixel = readU16(header + 14);
    const uint32_t compression = readU32(header + 16);
    const uint32_t colorsUsed = readU32(header + 32);

    // Later header versions only add fields after these; their palette still follows the header.
    if (headerSize < kInfoHeaderSize || headerSize > dib.size)
        return std::nullopt;
    if (planes != 1 || bitsPerPixel != 8 || compression != kUncompressed)
        return std::nullopt;
    // A negative height is valid and means the top row is stored first. Bounding it here lets it
    // be negated below without overflow.
    if (width <= 0 || width > kMaxDibDimension || signedHeight == 0 ||
        signedHeight < -kMaxDibDimension || signedHeight > kMaxDibDimension)
        return std::nullopt;
    if (colorsUsed > kMaxPaletteEntries)
        return std::nullopt;

    // A count of 0 stands for the full 256 entries.
    const size_t paletteCount = colorsUsed == 0 ? kMaxPaletteEntries : colorsUsed;
    const size_t paletteOffset = headerSize;
    const size_t pixelOffset = paletteOffset + paletteCount * kPaletteEntrySize;
    const bool bottomUp = signedHeight > 0;
    const int32_t height = bottomUp ? signedHeight : -signedHeight;
    // Stored rows are padded to a multiple of four bytes: width 5 gives (5 + 3) & ~3 = 8, and
    // width 8 stays 8.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    // The first test must precede the subtraction, which is unsigned and would wrap if the palette
    // ran past the data.
    if (pixelOffset > dib.size || stride * static_cast<size_t>(height) > dib.size - pixelOffset)
        return std::nullopt;

    uint32_t palette[kMaxPaletteEntries];
    for (size_t i = 0; i < paletteCount; ++i) {
        const uint8_t* entry = dib.data + paletteOffset + i * kPaletteEntrySize;
        palette[i] = static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[0];
    }

    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t v = 0; v < height; ++v) {
        // With height 3 and bottom-up storage, output row 0 comes from stored row 2.
        const int32_t storedRow = bottomUp ? height - 1 - v : v;
        const uint8_t* source = dib.data + pixelOffset + static_cast<size_t>(storedRow) * stride;
        uint32_t* target = image.pixels.data() + static_cast<size_t>(v) * static_cast<size_t>(width);
        for (int32_t h = 0; h < width; ++h) {
            // Entries past paletteCount were never filled in, so an index beyond a short palette
            // rejects the whole image.
            if (source[h] >= paletteCount)
                return std::nullopt;
            target[h] = palette[source[h]];
        }
    }
    return image;
}

}  // namespace gorak
