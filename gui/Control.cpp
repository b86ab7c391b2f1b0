/*
 * Supplies the behaviour controls inherit: mouse input is ignored until a subclass overrides it,
 * gestures go to the frame under the control's tag, and the value is clamped, reported and drawn.
 * Changing the value makes a control dirty, and it stays so until setDirty(false) records that
 * value as drawn.
 */
#include "gui/Control.h"

#include "gui/Frame.h"

namespace gorak {

Control::Control(const Rect& size, ControlListener* listener, int32_t tag, BitmapPtr bitmap)
    : viewSize(size), controlListener(listener), controlTag(tag), controlBitmap(std::move(bitmap))
{
}

MouseResponse Control::onMouseDown(Point /*where*/, int32_t /*buttons*/) { return MouseResponse::kIgnored; }

void Control::onMouseMoved(Point /*where*/, int32_t /*buttons*/) {}

void Control::onMouseUp(Point /*where*/, int32_t /*buttons*/) {}

bool Control::onWheel(Point /*where*/, float /*distance*/, int32_t /*buttons*/) { return false; }

void Control::bounceValue()
{
    if (value > maximum)
        value = maximum;
    else if (value < minimum)
        value = minimum;
}

void Control::setDirty(bool state)
{
    // Clearing the flag alone would not settle a control, because isDirty() also compares the
    // value with lastDrawnValue.
    dirty = state;
    if (!state)
        lastDrawnValue = value;
}

void Control::beginEdit()
{
    if (frame != nullptr)
        frame->beginEdit(controlTag);
}

void Control::endEdit()
{
    if (frame != nullptr)
        frame->endEdit(controlTag);
}

void Control::reportValueChanged()
{
    // A window the editor has let go of reports nothing more.
    if (controlListener != nullptr && (frame == nullptr || !frame->isRetired()))
        controlListener->valueChanged(this);
}

float Control::getShownValue() const
{
    if (value >= maximum)
        return maximum;
    // Tested as >= minimum because NaN fails every comparison and must land on the minimum:
    // FilmstripKnob::draw converts the result to an integer frame index.
    return value >= minimum ? value : minimum;  // NaN as well
}

void Control::blitBitmap(DrawContext& context, const Rect& destination, Point source) const
{
    if (controlBitmap == nullptr)
        return;
    if (transparencyEnabled)
        controlBitmap->drawTransparent(context, destination, source);
    else
        controlBitmap->draw(context, destination, source);
}

}  // namespace gorak
