#pragma once
// The window the fuzzing host gives the plug-in's editor, and the mouse input it sends into the
// editor's own window, the way the window system would deliver it: X11 events sent to the
// plug-in's child window on Linux, mouse messages posted to it on Windows. The input is
// synthetic and does not move the real pointer, so a run replays exactly.

#include <cstdint>
#include <memory>

namespace gorak::fuzz {

enum MouseModifier : int32_t {
    kModifierShift = 1 << 0,
    kModifierControl = 1 << 1,
    kModifierAlt = 1 << 2,
};

struct MouseEvent {
    enum Kind { kPress, kMove, kRelease, kWheel };
    Kind kind = kMove;
    int32_t h = 0;
    int32_t v = 0;
    int32_t button = 1;     // 1 left, 2 middle, 3 right; for the wheel +1 away from the user, -1 towards
    int32_t held = 0;       // buttons held before the event, bit (button - 1)
    int32_t modifiers = 0;  // MouseModifier bits
};

/// Keys pressed in the editor's own window.
enum class WindowKey { kLowerR, kUpperR, kLeft, kRight, kUp, kDown, kLowerA, kEscape, kSpace };

class ParentWindow {
public:
    /// Null when there is no display.
    static std::unique_ptr<ParentWindow> create();
    virtual ~ParentWindow() = default;

    /// What effEditOpen's ptr gets: the X11 Window id or the HWND.
    virtual void* handle() const = 0;
    /// What effEditOpen's value gets: the host's Display* on X11, else 0.
    virtual intptr_t displayValue() const = 0;
    /// Sends the event into the newest child window, the editor's; false when there is none.
    virtual bool send(const MouseEvent& event) = 0;
    /// A press and release of the key in the newest child window; false when there is none.
    virtual bool sendKey(WindowKey key) = 0;
    /// Handles what is waiting for the host's own windows; on Windows this is the message loop
    /// that delivers the posted mouse messages to the editor.
    virtual void pump() = 0;
};

}  // namespace gorak::fuzz
