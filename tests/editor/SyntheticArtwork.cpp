/*
 * Computes a bitmap for each editor id when the object is built and keeps the bytes in a map.
 * Pixels are palette indices derived from position, and in most bitmaps also from the id, so a
 * wrong frame or bitmap shows up in a comparison. Lookups hand out pointers into that map, so the
 * object must outlive their use. The editor's source and the decoded reference read the same
 * bytes.
 */
#include "tests/editor/SyntheticArtwork.h"

#include "editor/ControlLayout.h"
#include "tests/gui/DibBuilder.h"

namespace gorak::testing {

namespace {

// Gives 1 to 254 for n of 0 or more: 253 gives 254, and 254 starts again at 1.
uint8_t wrap(int32_t n) { return static_cast<uint8_t>(1 + n % 254); }  // never 0 (magenta)

std::vector<uint8_t> knobStrip(int32_t id, int32_t width, int32_t height)
{
    const int32_t cellWidth = width / kKnobGridSize;
    const int32_t cellHeight = height / kKnobGridSize;
    return buildDib(width, height, [=](int32_t h, int32_t v) -> uint8_t {
        const int32_t x = h % cellWidth;
        const int32_t y = v % cellHeight;
        const int32_t frame = (v / cellHeight) * kKnobGridSize + h / cellWidth;
        // Cells after the last frame stay wholly transparent; in the others, six pixels at one
        // corner do.
        if (frame >= kKnobFrameCount || x + y < 3)
            return 0;
        // 11 and 254 share no factor, so one spot differs between any two of up to 254 frames.
        return wrap(frame * 11 + x + 2 * y + id);
    });
}

std::vector<uint8_t> makeBitmap(int32_t id, BitmapSize size)
{
    const int32_t w = size.width;
    const int32_t hgt = size.height;
    switch (id) {
    case 128: return buildDib(w, hgt, [](int32_t h, int32_t v) { return wrap(h * 3 + v * 5); });
    case 138: case 139:
        return buildDib(w, hgt, [=](int32_t h, int32_t v) { return wrap((v / 9) * 40 + h + v + id); });
    case 140: case 141:
        return buildDib(w, hgt, [=](int32_t h, int32_t v) { return wrap((v / 11) * 40 + h + v + id); });
    case 142: case 143:
        // The same spot 34 rows on is 100 + 2 * 34 = 168 higher, so the halves differ.
        return buildDib(w, hgt, [=](int32_t h, int32_t v) { return wrap((v >= 34 ? 100 : 0) + 2 * v + h + id); });
    case 144: return buildDib(w, hgt, [](int32_t h, int32_t v) { return wrap(h + 7 * v + 50); });
    default: return knobStrip(id, w, hgt);
    }
}

}  // namespace

SyntheticArtwork::SyntheticArtwork()
{
    for (int32_t i = 0; i < kBitmapCount; ++i)
        dibs[kFirstBitmapId + i] = makeBitmap(kFirstBitmapId + i, EditorBitmapSizes[static_cast<size_t>(i)]);
}

// An unknown id gives empty bytes.
DibBytes SyntheticArtwork::find(int32_t id) const
{
    const auto it = dibs.find(id);
    return it == dibs.end() ? DibBytes{} : DibBytes{it->second.data(), it->second.size()};
}

BitmapSource SyntheticArtwork::source() const
{
    return [this](int32_t id) { return find(id); };
}

BitmapPtr SyntheticArtwork::decoded(int32_t id) const { return Bitmap::fromDib(find(id)); }

}  // namespace gorak::testing
