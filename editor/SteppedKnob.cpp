/*
 * Draws one frame of a grid picture for the current value and turns mouse drags into value
 * changes. A press records the anchor value, start point and rate in drag; moves and the release
 * go through dragTo, which computes the value from that record.
 */
#include "editor/SteppedKnob.h"

#include "gui/MouseButtons.h"

namespace gorak {

namespace {

constexpr float kDragPixels = 200.0f;  // pixels for the whole range
constexpr float kShownPositionRounding = 0.99f;

}  // namespace

SteppedKnob::SteppedKnob(const Rect& size, ControlListener* listener, int32_t tag, int32_t count, int32_t height,
                         BitmapPtr bitmap, Point offset)
    : FilmstripKnob(size, listener, tag, count, height, bitmap, offset),
      gridSize(bitmap != nullptr && height > 0 ? bitmap->height() / height : 1)
{
    setTransparency(true);
    setZoomFactor(2.5f);
    if (gridSize < 1)
        gridSize = 1;
}

int32_t SteppedKnob::shownFrame() const
{
    const float shown = getShownValue();
    // With step 8 this is 32 / 8 + 0.99 = 4.99, so value 0.5 gives position 2 and frame 16, and
    // only values close to 1.0 reach the last frame, 32.
    const float positions = static_cast<float>(frameCount - 1) / step + kShownPositionRounding;
    const auto position = static_cast<int32_t>(positions * shown);
    return static_cast<int32_t>(static_cast<float>(position) * step);
}

void SteppedKnob::draw(DrawContext& context)
{
    const int32_t frameIndex = shownFrame();
    const int32_t frameWidth = getBitmap() != nullptr ? getBitmap()->width() / gridSize : 0;
    // Frames run row by row: frame 32 in a 6-wide grid is column 2, row 5.
    const Point source{imageOffset.h + frameWidth * (frameIndex % gridSize),
                       imageOffset.v + frameHeight * (frameIndex / gridSize)};
    blitBitmap(context, getViewSize(), source);
    setDirty(false);
}

float SteppedKnob::perPixelChange(int32_t buttons) const
{
    // Only knobs that show every frame have a fine mode.
    const bool fine = (buttons & kShift) != 0 && step == 1.0f;
    // Shift stretches the full range from 200 to 500 pixels.
    const float scale = fine ? kDragPixels * zoomFactor : kDragPixels;
    return (getMax() - getMin()) / scale;
}

MouseResponse SteppedKnob::onMouseDown(Point where, int32_t buttons)
{
    if (!getMouseEnabled() || (buttons & kLButton) == 0)
        return MouseResponse::kIgnored;
    // An exact match: with a further button or modifier held, the press starts a drag instead.
    if (buttons == (kLButton | kControl)) {
        setValue(getDefaultValue());
        if (isDirty())
            reportValueChanged();
        return MouseResponse::kHandled;
    }
    // The previous point of -1, -1 keeps the first dragTo from returning early as if nothing had
    // moved.
    drag = Drag{getValue(), buttons, where, Point{-1, -1}, perPixelChange(buttons)};
    dragging = true;
    beginEdit();
    dragTo(where, buttons);  // the press itself: no movement, no change
    return MouseResponse::kTracking;
}

void SteppedKnob::onMouseMoved(Point where, int32_t buttons)
{
    if (dragging)
        dragTo(where, buttons);
}

void SteppedKnob::onMouseUp(Point where, int32_t buttons)
{
    if (!dragging)
        return;
    dragTo(where, buttons);
    // Cleared before endEdit, so a call back into the knob from there finds no drag to end again.
    dragging = false;
    endEdit();
}

void SteppedKnob::dragTo(Point where, int32_t buttons)
{
    if (where == drag.previous)
        return;
    // Measured from the press, not the last move: 30 right and 10 up count as 40.
    const auto distance = static_cast<float>((where.h - drag.start.h) + (drag.start.v - where.v));
    drag.previous = where;
    if (buttons != drag.state) {
        // A new rate applies from here on; the anchor moves so the value does not jump.
        const float perPixel = perPixelChange(buttons);
        // Example: anchor 0.5, distance 40, rate going from 0.005 to 0.002. The anchor becomes
        // 0.62, and 0.62 + 40 * 0.002 is still 0.7.
        drag.anchor = drag.anchor + (drag.perPixel - perPixel) * distance;
        drag.perPixel = perPixel;
        drag.state = buttons;
    }
    setValue(drag.anchor + distance * drag.perPixel);
    bounceValue();
    if (isDirty())
        reportValueChanged();
}

}  // namespace gorak
