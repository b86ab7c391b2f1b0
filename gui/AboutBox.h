#pragma once
// The about picture. Hidden (value 0) it draws nothing and only its click area is live; a left
// click there shows the picture over the window as the frame's modal view (value 1), and a left
// click on the picture hides it again and redraws the whole window. Clicks elsewhere while it is
// shown are ignored. Both changes are reported to the listener.

#include "gui/Control.h"

namespace gorak {

class AboutBox : public Control {
public:
    /// picture is shown at pictureOrigin in its own size.
    AboutBox(const Rect& clickArea, ControlListener* listener, int32_t tag, BitmapPtr picture, Point pictureOrigin);

    void draw(DrawContext& context) override;
    MouseResponse onMouseDown(Point where, int32_t buttons) override;

    bool isShown() const { return getValue() >= 0.5f; }

private:
    Rect clickArea;
    Rect pictureArea;
};

}  // namespace gorak
