/*
 * Sets up the zeroed pixel buffer and exports it as packed RGB bytes, which writePng hands to the
 * encoder.
 */
#include "gui/DrawContext.h"

#include "gui/PngEncoder.h"

namespace gorak {

// Negative sizes become 0 and give an empty buffer. Both dimensions are declared before clip, so
// bounds() already sees them.
DrawContext::DrawContext(int32_t width, int32_t height)
    : bufferWidth(width > 0 ? width : 0),
      bufferHeight(height > 0 ? height : 0),
      pixels(static_cast<size_t>(bufferWidth) * static_cast<size_t>(bufferHeight), 0u),
      clip(bounds())
{
}

std::vector<uint8_t> DrawContext::toRgb() const
{
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint32_t p : pixels) {
        rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.push_back(static_cast<uint8_t>(p));
    }
    return rgb;
}

bool DrawContext::writePng(const std::string& path) const
{
    return writePngFile(path, toRgb().data(), bufferWidth, bufferHeight);
}

}  // namespace gorak
