#pragma once
// The base of everything the frame shows: a rectangle, a tag, a value in minimum..maximum, the
// listener that hears about the user's changes, and the bookkeeping that lets the frame redraw
// only what changed. Controls live on the user-interface thread.

#include "gui/Bitmap.h"
#include "gui/DrawContext.h"
#include "gui/Geometry.h"

#include <cstdint>

namespace gorak {

class Control;
class Frame;

class ControlListener {
public:
    virtual ~ControlListener() = default;
    /// The user changed the control's value.
    virtual void valueChanged(Control* control) = 0;
};

/// What a control did with a mouse press.
enum class MouseResponse {
    kIgnored,
    kHandled,
    kTracking,  // the control takes the moves and the release that follow
};

class Control {
public:
    Control(const Rect& size, ControlListener* listener, int32_t tag, BitmapPtr bitmap);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    /// Draws the control's rectangle and marks it drawn (setDirty(false)).
    virtual void draw(DrawContext& context) = 0;

    // Mouse input, delivered by the frame with the mouse and modifier state of the event.
    virtual MouseResponse onMouseDown(Point where, int32_t buttons);
    virtual void onMouseMoved(Point where, int32_t buttons);
    virtual void onMouseUp(Point where, int32_t buttons);
    /// distance in wheel units, positive away from the user; false when the control ignores it.
    virtual bool onWheel(Point where, float distance, int32_t buttons);

    void setValue(float newValue) { value = newValue; }
    float getValue() const { return value; }
    float getMin() const { return minimum; }
    float getMax() const { return maximum; }
    float getDefaultValue() const { return defaultValue; }
    /// The value clamped to minimum..maximum, as drawings show it; NaN shows as the minimum.
    float getShownValue() const;
    /// Clamps the value to minimum..maximum.
    void bounceValue();

    /// True when the value differs from the one last drawn, or a redraw was asked for.
    bool isDirty() const { return dirty || value != lastDrawnValue; }
    /// setDirty(false) marks the control as drawn with its current value.
    void setDirty(bool state = true);

    int32_t getTag() const { return controlTag; }
    const Rect& getViewSize() const { return viewSize; }
    void setViewSize(const Rect& newSize) { viewSize = newSize; }
    const BitmapPtr& getBitmap() const { return controlBitmap; }
    ControlListener* getListener() const { return controlListener; }

    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setTransparency(bool state) { transparencyEnabled = state; }
    bool getTransparency() const { return transparencyEnabled; }
    float getWheelIncrement() const { return wheelIncrement; }

    void setFrame(Frame* owner) { frame = owner; }
    Frame* getFrame() const { return frame; }

protected:
    /// Tell the host, through the frame's owner, that a gesture on this control starts or ends.
    void beginEdit();
    void endEdit();
    /// Reports the value to the listener.
    void reportValueChanged();
    /// Draws the bitmap into the control's rectangle from source, with the transparency flag's blit.
    void blitBitmap(DrawContext& context, const Rect& destination, Point source) const;

    Frame* frame = nullptr;

private:
    Rect viewSize;
    ControlListener* controlListener;
    int32_t controlTag;
    BitmapPtr controlBitmap;
    float value = 0.0f;
    float lastDrawnValue = 0.0f;
    bool dirty = true;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.5f;
    float wheelIncrement = 0.1f;
    bool mouseEnabled = true;
    bool transparencyEnabled = false;
};

}  // namespace gorak
