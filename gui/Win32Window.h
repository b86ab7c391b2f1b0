#pragma once
// The Windows back end: a child window of the host's window, painted from the frame's buffer
// with GDI. It holds the mouse (capture) during a drag, so a drag that leaves the window goes on.
// Windows delivers its messages on the thread that made it, through the host's message loop.
// A click gives it the keyboard focus, so the editor gets its keys also from hosts that do not
// pass them on; keys it does not use go to the host's window.

#include "gui/PlatformWindow.h"

#include <windows.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>

namespace gorak {

class Win32Window : public PlatformWindow {
public:
    /// Null when the window cannot be made.
    static std::unique_ptr<Win32Window> create(HWND parent, Frame& frame);
    ~Win32Window() override;

    void present(const DrawContext& pixels, const Rect& area) override;
    bool startTimer(uint32_t milliseconds, std::function<void()> tick) override;

    HWND handle() const { return window; }

private:
    explicit Win32Window(Frame& frame);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    LRESULT keyDown(WPARAM virtualKey, LPARAM keyData);
    /// Hands a key message the editor did not use to the host's window.
    void passToHost(UINT message, WPARAM wParam, LPARAM lParam);

    Frame& frame;
    HWND window = nullptr;
    HWND parent = nullptr;
    std::bitset<256> usedKeys;  // by virtual key: the editor used the key's last press
    HINSTANCE instance = nullptr;
    std::function<void()> timerTick;  // see startTimer
};

}  // namespace gorak
