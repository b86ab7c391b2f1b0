/*
 * Turns fuzz input into mouse and key events for the editor's window. A gesture first draws its
 * kind, position and flags, then sends its events through send(), which traces them, and ends by
 * calling deliver so that the editor handles what was sent. The held buttons outlast a gesture, so
 * a press in one call can become a drag or a release in a later one.
 */
#include "tests/fuzz/EditorGestures.h"

#include "editor/ControlLayout.h"
#include "tests/fuzz/FrontEnd.h"

#include <algorithm>

namespace gorak::fuzz {

EditorGestures::EditorGestures(FrontEnd& frontEnd, ParentWindow* parent) : host(frontEnd), window(parent) {}

void EditorGestures::send(const MouseEvent& event)
{
    // Indexed by event.kind, so the order must match MouseEvent's values. Callers have already
    // ruled out a null window.
    static const char* const kKinds[] = {"press", "move", "release", "wheel"};
    host.note("mouse %s %d,%d button %d held %d modifiers %d", kKinds[event.kind], event.h, event.v, event.button,
              event.held, event.modifiers);
    window->send(event);
}

void EditorGestures::mouseGesture(FuzzInput& in, const std::function<void()>& deliver)
{
    const uint8_t kind = in.byte() % 8;
    int32_t h = 0;
    int32_t v = 0;
    const uint8_t target = in.byte();
    if (target < 244) {
        const ControlPlacement& control = ControlLayout[target % kControlCount];
        // The max keeps the remainder defined for a control with an empty rectangle. Both branches
        // take two bytes for the position.
        h = control.rect.left + in.byte() % std::max(control.rect.width(), 1);
        v = control.rect.top + in.byte() % std::max(control.rect.height(), 1);
    } else {
        h = in.byte() * 3 - 20;
        v = in.byte() - 20;
    }
    // Bits 0 to 2 are the modifiers, bits 3 to 5 the button, and a clear bit 7 delivers between
    // steps: 0x35 gives modifiers 5, button 2 and delivery between.
    const uint8_t flags = in.byte();
    const int32_t modifiers = flags & 7;
    const int32_t button = (flags >> 3) % 8 < 6 ? 1 : ((flags >> 3) % 8 == 6 ? 2 : 3);
    const bool deliverBetween = (flags & 0x80) == 0;
    if (window == nullptr) {
        host.note("mouse gesture skipped: no display");
        return;
    }

    const int32_t bit = 1 << (button - 1);
    auto press = [&] {
        // The event carries the buttons held before it, so the mask changes only after sending;
        // release() likewise still reports its own button.
        send(MouseEvent{MouseEvent::kPress, h, v, button, heldButtons, modifiers});
        heldButtons |= bit;
    };
    auto release = [&] {
        send(MouseEvent{MouseEvent::kRelease, h, v, button, heldButtons, modifiers});
        heldButtons &= ~bit;
    };
    auto move = [&] {
        // Signed offsets add up from move to move and may leave the control; a drag's release
        // happens where its last move ended.
        h += static_cast<int8_t>(in.byte());
        v += static_cast<int8_t>(in.byte());
        send(MouseEvent{MouseEvent::kMove, h, v, button, heldButtons, modifiers});
    };
    auto between = [&] {
        if (deliverBetween)
            deliver();
    };

    switch (kind) {
    case 0:  // click
        press();
        between();
        release();
        break;
    case 1: {  // drag
        const int32_t moves = 1 + static_cast<int32_t>(in.below(6));
        press();
        between();
        for (int32_t i = 0; i < moves; ++i) {
            move();
            between();
        }
        release();
        break;
    }
    case 2:
    case 3:
        send(MouseEvent{MouseEvent::kWheel, h, v, kind == 2 ? 1 : -1, heldButtons, modifiers});
        break;
    case 4:
        // The button stays held after this gesture, until a release of it or forgetButtons().
        press();
        break;
    case 5:
        release();
        break;
    default: {
        const int32_t moves = 1 + static_cast<int32_t>(in.below(6));
        for (int32_t i = 0; i < moves; ++i)
            move();
        break;
    }
    }
    deliver();
}

void EditorGestures::keyInTheWindow(FuzzInput& in, const std::function<void()>& deliver)
{
    static constexpr WindowKey kKeys[] = {WindowKey::kLowerR, WindowKey::kUpperR, WindowKey::kLeft,
                                          WindowKey::kRight,  WindowKey::kUp,     WindowKey::kDown,
                                          WindowKey::kLowerA, WindowKey::kEscape, WindowKey::kSpace};
    static const char* const kNames[] = {"r", "R", "left", "right", "up", "down", "a", "escape", "space"};
    // The bound must equal the length of both tables above, which share one order.
    const uint32_t k = in.below(9);
    if (window == nullptr) {
        host.note("key in the window skipped: no display");
        return;
    }
    host.note("key %s in the editor's window", kNames[k]);
    window->sendKey(kKeys[k]);
    deliver();
}

}  // namespace gorak::fuzz
