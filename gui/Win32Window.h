#pragma once
// The Windows back end: a child window of the host's window, painted from the frame's buffer
// with GDI. It holds the mouse (capture) during a drag, so a drag that leaves the window goes on.
// Windows delivers its messages on the thread that made it, through the host's message loop.

#include "gui/PlatformWindow.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace gorak {

class Win32Window : public PlatformWindow {
public:
    /// Null when the window cannot be made.
    static std::unique_ptr<Win32Window> create(HWND parent, Frame& frame);
    ~Win32Window() override;

    void present(const DrawContext& pixels, const Rect& area) override;

    HWND handle() const { return window; }

private:
    explicit Win32Window(Frame& frame);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    Frame& frame;
    HWND window = nullptr;
    HINSTANCE instance = nullptr;
};

}  // namespace gorak
