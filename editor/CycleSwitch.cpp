/*
 * Maps a continuous value to one of a few lamp pictures, and each left click to the next state's
 * value, wrapping after the last.
 */
#include "editor/CycleSwitch.h"

#include "gui/MouseButtons.h"

namespace gorak {

CycleSwitch::CycleSwitch(const Rect& size, ControlListener* listener, int32_t tag, BitmapPtr bitmap, int32_t states)
    : Control(size, listener, tag, bitmap),
      frameHeight(bitmap != nullptr && states > 0 ? bitmap->height() / states : 0),
      stateCount(states > 1 ? states : 2),
      stateScale(static_cast<float>(stateCount) - 0.01f),
      valueScale(static_cast<float>(stateCount) - 1.0f)
{
}

int32_t CycleSwitch::shownState() const
{
    // The 0.01 taken off stateScale keeps full value on the last state: with three states, 2.99 *
    // 1.0 gives 2 and 2.99 * 0.5 gives 1.
    return static_cast<int32_t>(stateScale * getShownValue());
}

void CycleSwitch::draw(DrawContext& context)
{
    blitBitmap(context, getViewSize(), Point{0, shownState() * frameHeight});
    setDirty(false);
}

MouseResponse CycleSwitch::onMouseDown(Point /*where*/, int32_t buttons)
{
    if (!getMouseEnabled() || (buttons & kLButton) == 0)
        return MouseResponse::kIgnored;
    // States spread evenly over 0..1: of three, state 1 is stored as 0.5.
    const int32_t next = (shownState() + 1) % stateCount;
    beginEdit();
    setValue(static_cast<float>(next) / valueScale);
    bounceValue();
    if (isDirty())
        reportValueChanged();
    endEdit();
    return MouseResponse::kHandled;
}

}  // namespace gorak
