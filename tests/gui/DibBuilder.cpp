/*
 * Assembles a bitmap in memory as one byte vector: a 40-byte header, four bytes per palette entry,
 * then the padded pixel rows. The buffer starts out zeroed, so header fields that are not written,
 * the fourth palette bytes and the row padding stay 0. Tests predict decoded pixels with the same
 * colour function that fills the palette here.
 */
#include "tests/gui/DibBuilder.h"

namespace gorak::testing {

namespace {

// Low byte first, whatever the machine's own byte order; the four bytes must already lie inside
// out.
void putU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void putU16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

uint32_t paletteColor(uint8_t index)
{
    // Index 1 gives 0x250165: red 37, green 1, blue 101.
    if (index == 0)
        return 0xFF00FFu;
    // Green 1..255 keeps every entry distinct and none of them magenta.
    return static_cast<uint32_t>((index * 37) & 0xFF) << 16 | static_cast<uint32_t>(index) << 8 |
           static_cast<uint32_t>((index * 101) & 0xFF);
}

std::vector<uint8_t> buildDib(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& pixelIndex,
                              uint32_t paletteEntries, bool topDown)
{
    // Rows are padded to a multiple of 4 bytes: width 5 takes 8, width 4 stays 4.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    // A count of 0 stands for the full 256 entries, yet goes into the header as 0.
    const size_t paletteSize = (paletteEntries == 0 ? 256 : paletteEntries) * 4;
    std::vector<uint8_t> dib(40 + paletteSize + stride * static_cast<size_t>(height), 0);
    putU32(dib, 0, 40);
    putU32(dib, 4, static_cast<uint32_t>(width));
    // A negative height marks top-down rows: -2 is stored as 0xFFFFFFFE.
    putU32(dib, 8, static_cast<uint32_t>(topDown ? -height : height));
    putU16(dib, 12, 1);
    putU16(dib, 14, 8);
    putU32(dib, 16, 0);
    putU32(dib, 20, static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    putU32(dib, 32, paletteEntries);
    for (size_t i = 0; i < paletteSize / 4; ++i) {
        const uint32_t color = paletteColor(static_cast<uint8_t>(i));
        dib[40 + i * 4 + 0] = static_cast<uint8_t>(color);
        dib[40 + i * 4 + 1] = static_cast<uint8_t>(color >> 8);
        dib[40 + i * 4 + 2] = static_cast<uint8_t>(color >> 16);
    }
    const size_t pixels = 40 + paletteSize;
    for (int32_t v = 0; v < height; ++v) {
        // With height 3, bottom-up storage puts the top row v = 0 in stored row 2.
        const int32_t stored = topDown ? v : height - 1 - v;
        for (int32_t h = 0; h < width; ++h)
            dib[pixels + static_cast<size_t>(stored) * stride + static_cast<size_t>(h)] = pixelIndex(h, v);
    }
    return dib;
}

}  // namespace gorak::testing
