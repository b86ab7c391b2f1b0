#pragma once
// A filmstrip knob that can show its value in coarse steps and is always dragged in a straight
// line: right or up raises it. The value stays continuous; only its picture is stepped.

#include "gui/FilmstripKnob.h"

namespace gorak {

class SteppedKnob : public FilmstripKnob {
public:
    /// frameHeight rows per frame; the frames lie in a square grid of bitmap height /
    /// frameHeight rows and as many columns.
    SteppedKnob(const Rect& size, ControlListener* listener, int32_t tag, int32_t frameCount, int32_t frameHeight,
                BitmapPtr bitmap, Point imageOffset);

    void draw(DrawContext& context) override;
    MouseResponse onMouseDown(Point where, int32_t buttons) override;
    void onMouseMoved(Point where, int32_t buttons) override;
    void onMouseUp(Point where, int32_t buttons) override;

    /// Frames apart between two shown positions: 1 shows every frame.
    void setStep(float newStep) { step = newStep; }
    float getStep() const { return step; }
    int32_t getGridSize() const { return gridSize; }
    /// The frame that the current value selects.
    int32_t shownFrame() const;

private:
    struct Drag {
        float anchor = 0.0f;
        int32_t state = 0;  // mouse state the rate was chosen for
        Point start;
        Point previous;
        float perPixel = 0.0f;
    };

    float perPixelChange(int32_t buttons) const;
    void dragTo(Point where, int32_t buttons);

    float step = 1.0f;
    int32_t gridSize;
    bool dragging = false;
    Drag drag;
};

}  // namespace gorak
