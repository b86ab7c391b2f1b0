#pragma once
// A lamp switch of two or three states that advances one state per click; its state images are
// stacked vertically in the bitmap, state 0 at the top.

#include "gui/Control.h"

namespace gorak {

class CycleSwitch : public Control {
public:
    CycleSwitch(const Rect& size, ControlListener* listener, int32_t tag, BitmapPtr bitmap, int32_t stateCount);

    void draw(DrawContext& context) override;
    MouseResponse onMouseDown(Point where, int32_t buttons) override;

    /// The state the current value selects.
    int32_t shownState() const;

private:
    int32_t frameHeight;
    int32_t stateCount;
    float stateScale;
    float valueScale;
};

}  // namespace gorak
