#pragma once
// A decoded picture that controls draw from. Bitmaps are shared: the editor, the frame and every
// control that draws one hold a reference, and the pixels go with the last of them.

#include "gui/DibDecoder.h"
#include "gui/DrawContext.h"
#include "gui/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gorak {

class Bitmap;
using BitmapPtr = std::shared_ptr<Bitmap>;

/// Magenta: the colour that transparent blits leave out.
constexpr uint32_t kMagenta = 0xFF00FFu;

class Bitmap {
public:
    explicit Bitmap(DecodedImage image);

    /// The bitmap, or null when the bytes are not a bitmap we can decode or memory is short.
    static BitmapPtr fromDib(DibBytes dib);

    int32_t width() const { return image.width; }
    int32_t height() const { return image.height; }
    uint32_t pixel(int32_t h, int32_t v) const
    {
        return image.pixels[static_cast<size_t>(v) * static_cast<size_t>(image.width) + static_cast<size_t>(h)];
    }

    void setTransparentColor(uint32_t rgb) { transparentColor = rgb; }
    uint32_t getTransparentColor() const { return transparentColor; }

    /// Copies the pixels that start at source into destination, as large as destination
    /// (limited to the context's clip and to the bitmap itself).
    void draw(DrawContext& context, const Rect& destination, Point source) const;
    /// The same, leaving out the pixels of the transparent colour.
    void drawTransparent(DrawContext& context, const Rect& destination, Point source) const;

private:
    template <bool transparent>
    void blit(DrawContext& context, const Rect& destination, Point source) const;

    DecodedImage image;
    uint32_t transparentColor = kMagenta;
};

}  // namespace gorak
