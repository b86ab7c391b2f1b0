/*
 * Checks decodeDib in both directions: bitmaps from buildDib must come back as top-first RGB
 * pixels, and damaged ones must give no image at all. The expected colours come from the index
 * function and palette that built the input. The damaged cases each start from a fresh valid
 * bitmap and change one thing, so a wrong result points at one check.
 */
#include "gui/DibDecoder.h"
#include "tests/gui/DibBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gorak {
namespace {

using testing::buildDib;
using testing::bytesOf;
using testing::paletteColor;

// The result lies in 1..200, so it is never the magenta entry 0 and fits a palette of 220 entries.
uint8_t pattern(int32_t h, int32_t v) { return static_cast<uint8_t>(1 + (h * 7 + v * 13) % 200); }

TEST(DibDecoder, DecodesBottomUpRowsWithPaddingTopFirst)
{
    // Width 5 pads every stored row to 8 bytes.
    const auto dib = buildDib(5, 3, pattern);
    // The decoded pixels are packed without padding: pixel (h, v) is at v * 5 + h, although its
    // stored row is 8 bytes long.
    const auto image = decodeDib(bytesOf(dib));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    for (int32_t v = 0; v < 3; ++v) {
        for (int32_t h = 0; h < 5; ++h)
            EXPECT_EQ(image->pixels[static_cast<size_t>(v * 5 + h)], paletteColor(pattern(h, v))) << h << "," << v;
    }
}

TEST(DibDecoder, DecodesTopDownRowsAndShortPalettes)
{
    const auto dib = buildDib(4, 2, pattern, /*paletteEntries=*/220, /*topDown=*/true);
    const auto image = decodeDib(bytesOf(dib));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels[0], paletteColor(pattern(0, 0)));
    // Pixel 7 is h = 3, v = 1 at width 4, with index 1 + 21 + 13 = 35. Rows read in the wrong
    // order would put index 22 there.
    EXPECT_EQ(image->pixels[7], paletteColor(pattern(3, 1)));
}

TEST(DibDecoder, KeepsMagentaAsItIs)
{
    // The decoder has to hand out magenta as an ordinary colour; leaving it out is up to the
    // transparent drawing.
    const auto dib = buildDib(2, 1, [](int32_t h, int32_t) { return static_cast<uint8_t>(h == 0 ? 0 : 9); });
    const auto image = decodeDib(bytesOf(dib));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels[0], 0xFF00FFu);
}

// One way to spoil a valid bitmap; apply edits the bytes in place and name tells in a failure
// message which case it was.
struct Malformation {
    std::string name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// Overwrites a header field in place, low byte first. The vector is not resized, so at + 4 must
// not exceed its size.
void setU32(std::vector<uint8_t>& dib, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        dib[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void setU16(std::vector<uint8_t>& dib, size_t at, uint16_t value)
{
    dib[at] = static_cast<uint8_t>(value);
    dib[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(DibDecoder, RejectsMalformedBitmaps)
{
    // The offsets are header fields: 0 header size, 4 width, 8 height, 12 planes, 14 bits per
    // pixel, 16 compression, 32 palette count. The count 0x40000001 is chosen because four bytes
    // per entry make 0x100000004, which 32-bit arithmetic would shrink to a harmless-looking 4.
    const std::vector<Malformation> cases = {
        {"empty", [](auto& d) { d.clear(); }},
        {"header cut short", [](auto& d) { d.resize(39); }},
        {"header size below 40", [](auto& d) { setU32(d, 0, 12); }},
        {"header size beyond the data", [](auto& d) { setU32(d, 0, static_cast<uint32_t>(d.size() + 1)); }},
        {"zero width", [](auto& d) { setU32(d, 4, 0); }},
        {"negative width", [](auto& d) { setU32(d, 4, static_cast<uint32_t>(-8)); }},
        {"zero height", [](auto& d) { setU32(d, 8, 0); }},
        {"width beyond the limit", [](auto& d) { setU32(d, 4, 1u << 20); }},
        {"height beyond the limit", [](auto& d) { setU32(d, 8, 0x7FFFFFFFu); }},
        {"two planes", [](auto& d) { setU16(d, 12, 2); }},
        {"24 bits per pixel", [](auto& d) { setU16(d, 14, 24); }},
        {"4 bits per pixel", [](auto& d) { setU16(d, 14, 4); }},
        {"run-length compressed", [](auto& d) { setU32(d, 16, 1); }},
        {"palette of 257 entries", [](auto& d) { setU32(d, 32, 257); }},
        {"palette count that overflows", [](auto& d) { setU32(d, 32, 0x40000001u); }},
        {"pixel rows cut short", [](auto& d) { d.pop_back(); }},
        {"palette cut short", [](auto& d) { d.resize(40 + 100); }},
    };
    for (const Malformation& malformation : cases) {
        // Built anew for each case, so damage does not add up. The valid form has 40 + 1024 + 32 =
        // 1096 bytes; without its last byte the final row is incomplete.
        auto dib = buildDib(8, 4, pattern);
        malformation.apply(dib);
        EXPECT_FALSE(decodeDib(bytesOf(dib)).has_value()) << malformation.name;
    }
    // A null pointer must be refused even when the size claims that there is data.
    EXPECT_FALSE(decodeDib(DibBytes{nullptr, 100}).has_value());
}

TEST(DibDecoder, RejectsPixelIndexBeyondThePalette)
{
    // Sixteen entries allow indices 0 to 15, so 16 is the first one outside. It sits in the last
    // pixel of the bottom row, so checking the first pixels alone would miss it.
    const auto dib = buildDib(4, 4, [](int32_t h, int32_t v) { return static_cast<uint8_t>(h == 3 && v == 3 ? 16 : 1); },
                              /*paletteEntries=*/16);
    EXPECT_FALSE(decodeDib(bytesOf(dib)).has_value());
}

}  // namespace
}  // namespace gorak
