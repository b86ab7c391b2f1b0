#include "gui/FilmstripKnob.h"

#include "gui/MouseButtons.h"

namespace gorak {

FilmstripKnob::FilmstripKnob(const Rect& size, ControlListener* listener, int32_t tag, int32_t count,
                             int32_t height, BitmapPtr bitmap, Point offset)
    : Control(size, listener, tag, std::move(bitmap)), frameCount(count), frameHeight(height), imageOffset(offset)
{
}

void FilmstripKnob::draw(DrawContext& context)
{
    const int32_t frameIndex = static_cast<int32_t>(getShownValue() * static_cast<float>(frameCount - 1));
    blitBitmap(context, getViewSize(), Point{imageOffset.h, imageOffset.v + frameIndex * frameHeight});
    setDirty(false);
}

bool FilmstripKnob::onWheel(Point /*where*/, float distance, int32_t buttons)
{
    if (!getMouseEnabled())
        return false;
    const float increment = (buttons & kShift) != 0 ? 0.1f * getWheelIncrement() : getWheelIncrement();
    // A wheel turn is a gesture of its own, so hosts that record automation see where it starts
    // and ends.
    beginEdit();
    setValue(getValue() + distance * increment);
    bounceValue();
    if (isDirty())
        reportValueChanged();
    endEdit();
    return true;
}

}  // namespace gorak
