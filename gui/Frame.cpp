/*
 * Routes mouse and key input to a control or the owner, gathers the areas that changed, redraws
 * them in the buffer and presents them. The input methods pass takesInput() and then count
 * themselves in handlers, so input that arrives from inside a handler is dropped. update turns
 * dirty controls into invalid areas and redraws them all before presenting any. Once retired is
 * set, input, updates and value reports stop, but beginEdit and endEdit still reach the owner.
 */
#include "gui/Frame.h"

#include "gui/MouseButtons.h"

namespace gorak {

Frame::Frame(const Rect& frameSize, FrameOwner* frameOwner)
    : size(frameSize), owner(frameOwner), context(frameSize.width(), frameSize.height())
{
    // The whole buffer starts out invalid, so the first update paints everything.
    invalidAreas.push_back(context.bounds());
}

Frame::~Frame()
{
    retired = true;  // the gesture that ends here reports no value
    // The release is made from the last known position with the left button cleared, while the
    // control and the window still exist.
    if (tracking != nullptr)
        tracking->onMouseUp(lastMouse, lastButtons & ~kLButton);
    window.reset();
    modalView = nullptr;
    tracking = nullptr;
    controls.clear();
}

bool Frame::attach(void* parentWindow, const WindowFactory& makeWindow)
{
    window = makeWindow ? makeWindow(parentWindow, *this) : nullptr;
    return window != nullptr;
}

void Frame::setBackground(BitmapPtr bitmap)
{
    background = std::move(bitmap);
    invalidate(context.bounds());
}

Control* Frame::addView(std::unique_ptr<Control> control)
{
    control->setFrame(this);
    controls.push_back(std::move(control));
    return controls.back().get();
}

void Frame::invalidate(const Rect& area)
{
    Rect merged = area.intersection(context.bounds());
    if (merged.isEmpty())
        return;
    // Overlapping areas are merged, so no pixel is drawn twice in one update.
    for (size_t i = 0; i < invalidAreas.size();) {
        if (invalidAreas[i].intersects(merged)) {
            merged = merged.united(invalidAreas[i]);
            invalidAreas.erase(invalidAreas.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown rectangle may reach areas already passed, so the scan restarts. With areas
            // h 0..10, v 0..10 and h 5..30, v 20..30, a new h 15..25, v 5..25 misses the first,
            // merges with the second into h 5..30, v 5..30, and now overlaps the first.
            i = 0;
        } else {
            ++i;
        }
    }
    invalidAreas.push_back(merged);
}

void Frame::idle()
{
    if (retired)
        return;
    // Window events wait while input is being handled: a host that idles the editor from inside
    // one of its callbacks does not get events delivered into the middle of a handler.
    if (window != nullptr && !isHandlingInput()) {
        // Counted in deliveries, not handlers: takesInput() looks only at handlers, so these
        // events are accepted while isHandlingInput() already reports true.
        InputScope delivering(deliveries);
        window->processEvents();
    }
    // The events may have retired the frame, which update checks again for itself.
    update();
}

void Frame::update()
{
    if (retired)
        return;
    for (const auto& control : controls) {
        if (control->isDirty())
            invalidate(control->getViewSize());
    }
    if (invalidAreas.empty())
        return;
    // Taking the list away first means an area invalidated while a control draws waits for the
    // next update instead of changing the list being walked.
    const std::vector<Rect> areas = std::move(invalidAreas);
    invalidAreas.clear();
    for (const Rect& area : areas)
        redraw(area);
    if (window != nullptr) {
        for (const Rect& area : areas)
            window->present(context, area);
    }
}

void Frame::redraw(const Rect& area)
{
    context.setClip(area);
    if (background != nullptr)
        background->draw(context, area, Point{area.left, area.top});
    // The modal view is skipped here and drawn last, so it lies on top whatever its place in
    // controls.
    for (const auto& control : controls) {
        if (control.get() != modalView && control->getViewSize().intersects(area))
            control->draw(context);
    }
    if (modalView != nullptr && modalView->getViewSize().intersects(area))
        modalView->draw(context);
    context.setClip(context.bounds());
}

Control* Frame::controlAt(Point where) const
{
    if (modalView != nullptr)
        return modalView->getViewSize().contains(where) ? modalView : nullptr;
    // Later controls lie above earlier ones, so the reverse walk finds the topmost first. One with
    // the mouse disabled lets the press through to what lies below.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control* control = it->get();
        if (control->getMouseEnabled() && control->getViewSize().contains(where))
            return control;
    }
    return nullptr;
}

void Frame::mouseDown(Point where, int32_t buttons)
{
    if (!takesInput())
        return;
    InputScope handling(handlers);
    if (tracking != nullptr) {
        // Another button pressed during a drag: the drag sees it as a change of state.
        track(where, buttons);
        return;
    }
    lastMouse = where;
    lastButtons = buttons;
    if (Control* control = controlAt(where)) {
        if (control->onMouseDown(where, buttons) == MouseResponse::kTracking)
            tracking = control;
    }
    update();
}

void Frame::mouseMoved(Point where, int32_t buttons)
{
    if (!takesInput())
        return;
    InputScope handling(handlers);
    if (tracking != nullptr)
        track(where, buttons);
}

void Frame::mouseUp(Point where, int32_t buttons)
{
    if (!takesInput())
        return;
    InputScope handling(handlers);
    if (tracking != nullptr)
        track(where, buttons);
}

void Frame::track(Point where, int32_t buttons)
{
    lastMouse = where;
    lastButtons = buttons;
    // Only the left button decides: if left and right are held (1 + 4 = 5) and right is released,
    // 1 remains and the drag goes on. A plain move that arrives without the left button ends it.
    if ((buttons & kLButton) != 0) {
        tracking->onMouseMoved(where, buttons);
    } else {
        Control* control = tracking;
        // Cleared before the call, so isTracking() is already false while the control handles its
        // release.
        tracking = nullptr;
        control->onMouseUp(where, buttons);
    }
    update();
}

void Frame::mouseWheel(Point where, float distance, int32_t buttons)
{
    if (!takesInput())
        return;
    InputScope handling(handlers);
    // A wheel turn during a drag is dropped; FilmstripKnob::onWheel would open a gesture of its
    // own in the middle of it.
    if (tracking != nullptr)
        return;
    if (Control* control = controlAt(where)) {
        if (control->onWheel(where, distance, buttons))
            update();
    }
}

bool Frame::keyDown(const KeyStroke& key)
{
    // A key the frame cannot take now goes on to the host, as an unused one does.
    if (!takesInput())
        return false;
    InputScope handling(handlers);
    return owner != nullptr && owner->keyPressed(key);
}

void Frame::beginEdit(int32_t tag)
{
    if (owner != nullptr)
        owner->beginEdit(tag);
}

void Frame::endEdit(int32_t tag)
{
    // Does not test retired, so a gesture ended by the destructor is still closed with the owner.
    if (owner != nullptr)
        owner->endEdit(tag);
}

}  // namespace gorak
