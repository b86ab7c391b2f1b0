#pragma once
// A knob drawn from a strip of pre-rendered frames, one per position. This base keeps the strip's
// layout (frame count, frame height, the offset of the first frame in the bitmap), the zoom
// factor (how many times finer a fine drag is) and the mouse wheel; the drag and the choice of
// frame belong to the knob that derives from it.

#include "gui/Control.h"

namespace gorak {

class FilmstripKnob : public Control {
public:
    FilmstripKnob(const Rect& size, ControlListener* listener, int32_t tag, int32_t frameCount,
                  int32_t frameHeight, BitmapPtr bitmap, Point imageOffset);

    /// Draws frame trunc(value x (frameCount - 1)) of a single-column strip.
    void draw(DrawContext& context) override;
    /// wheelIncrement per wheel unit, a tenth of that with Shift; the value stays in range.
    bool onWheel(Point where, float distance, int32_t buttons) override;

    void setZoomFactor(float factor) { zoomFactor = factor; }
    float getZoomFactor() const { return zoomFactor; }
    int32_t getFrameCount() const { return frameCount; }
    int32_t getFrameHeight() const { return frameHeight; }
    Point getImageOffset() const { return imageOffset; }

protected:
    int32_t frameCount;
    int32_t frameHeight;
    Point imageOffset;
    float zoomFactor = 1.5f;
};

}  // namespace gorak
