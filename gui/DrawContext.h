#pragma once
// The frame's offscreen pixel buffer: every control draws into it, and the platform window
// copies changed parts of it to the screen. Pixels are 0x00RRGGBB, rows from the top.

#include "gui/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak {

class DrawContext {
public:
    DrawContext(int32_t width, int32_t height);

    int32_t width() const { return bufferWidth; }
    int32_t height() const { return bufferHeight; }
    Rect bounds() const { return {0, 0, bufferWidth, bufferHeight}; }

    uint32_t* row(int32_t v) { return pixels.data() + static_cast<size_t>(v) * static_cast<size_t>(bufferWidth); }
    const uint32_t* row(int32_t v) const
    {
        return pixels.data() + static_cast<size_t>(v) * static_cast<size_t>(bufferWidth);
    }
    uint32_t pixel(int32_t h, int32_t v) const { return row(v)[h]; }

    /// Drawing is limited to this rectangle (always inside the buffer).
    void setClip(const Rect& area) { clip = area.intersection(bounds()); }
    const Rect& getClip() const { return clip; }

    /// The pixels as 8-bit RGB, for PNG files and comparisons.
    std::vector<uint8_t> toRgb() const;
    bool writePng(const std::string& path) const;

private:
    int32_t bufferWidth;
    int32_t bufferHeight;
    std::vector<uint32_t> pixels;
    Rect clip;
};

}  // namespace gorak
