/*
 * Wraps decoded pixels and copies rectangles of them into a drawing context. Both draw calls share
 * one blit template, which clips first and then copies row by row, with or without a test for the
 * transparent colour.
 */
#include "gui/Bitmap.h"

#include <algorithm>
#include <new>

namespace gorak {

Bitmap::Bitmap(DecodedImage decoded) : image(std::move(decoded)) {}

BitmapPtr Bitmap::fromDib(DibBytes dib)
{
    try {
        std::optional<DecodedImage> decoded = decodeDib(dib);
        if (!decoded)
            return nullptr;
        return std::make_shared<Bitmap>(std::move(*decoded));
    } catch (const std::bad_alloc&) {
        // Reached when decoding or the shared allocation runs out of memory; callers see the same
        // null as for undecodable bytes.
        return nullptr;
    }
}

void Bitmap::draw(DrawContext& context, const Rect& destination, Point source) const
{
    blit<false>(context, destination, source);
}

void Bitmap::drawTransparent(DrawContext& context, const Rect& destination, Point source) const
{
    blit<true>(context, destination, source);
}

template <bool transparent>
void Bitmap::blit(DrawContext& context, const Rect& destination, Point source) const
{
    // The part of the bitmap that destination maps onto, in window coordinates.
    const Rect sourceInWindow{destination.left - source.h, destination.top - source.v,
                              destination.left - source.h + image.width,
                              destination.top - source.v + image.height};
    // With destination 100 to 140, source.h 30 and a width of 50, the bitmap spans 70 to 120, so
    // columns 100 to 119 are drawn, from bitmap column 30 on.
    const Rect area = destination.intersection(context.getClip()).intersection(sourceInWindow);
    if (area.isEmpty())
        return;
    for (int32_t v = area.top; v < area.bottom; ++v) {
        // area lies inside sourceInWindow, so both differences are non-negative and the casts
        // cannot wrap.
        const uint32_t* from = &image.pixels[static_cast<size_t>(v - sourceInWindow.top) * static_cast<size_t>(image.width) +
                                             static_cast<size_t>(area.left - sourceInWindow.left)];
        uint32_t* to = context.row(v) + area.left;
        if constexpr (transparent) {
            for (int32_t i = 0; i < area.width(); ++i) {
                // The whole 32-bit value must match for a pixel to be skipped.
                if (from[i] != transparentColor)
                    to[i] = from[i];
            }
        } else {
            std::copy(from, from + area.width(), to);
        }
    }
}

}  // namespace gorak
