/*
 * A left click flips the control's value between 0 and 1, and the view rectangle follows it, so
 * drawing and the next click both go by that one value.
 */
#include "gui/AboutBox.h"

#include "gui/Frame.h"
#include "gui/MouseButtons.h"

namespace gorak {

namespace {

// A null picture gives an empty rectangle at origin; a 200 x 100 picture at h 10, v 20 gives {10,
// 20, 210, 120}.
Rect pictureRect(const BitmapPtr& picture, Point origin)
{
    const int32_t width = picture != nullptr ? picture->width() : 0;
    const int32_t height = picture != nullptr ? picture->height() : 0;
    return {origin.h, origin.v, origin.h + width, origin.v + height};
}

}  // namespace

AboutBox::AboutBox(const Rect& area, ControlListener* listener, int32_t tag, BitmapPtr picture, Point pictureOrigin)
    : Control(area, listener, tag, picture), clickArea(area), pictureArea(pictureRect(picture, pictureOrigin))
{
}

void AboutBox::draw(DrawContext& context)
{
    if (isShown())
        blitBitmap(context, pictureArea, Point{0, 0});
    setDirty(false);
}

MouseResponse AboutBox::onMouseDown(Point /*where*/, int32_t buttons)
{
    if (!getMouseEnabled() || (buttons & kLButton) == 0)
        return MouseResponse::kIgnored;
    if (!isShown()) {
        setValue(1.0f);
        setViewSize(pictureArea);
        if (frame != nullptr)
            frame->setModalView(this);
    } else {
        setValue(0.0f);
        setViewSize(clickArea);
        if (frame != nullptr) {
            frame->setModalView(nullptr);
            // The view is already back to clickArea here, so the whole window is invalidated to
            // repaint what the picture covered.
            frame->invalidate(frame->getViewSize());
        }
    }
    // Reported last, once value, view and modal state agree.
    reportValueChanged();
    return MouseResponse::kHandled;
}

}  // namespace gorak
