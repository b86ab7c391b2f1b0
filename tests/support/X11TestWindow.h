#pragma once
// A host's top-level window on the X display the test runs with, for an editor or a UI to open
// in. Without a display (or one that cannot be opened) there is none, and why says so.

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>

namespace gorak::testing {

class X11TestWindow {
public:
    X11TestWindow(int width, int height)
    {
        if (std::getenv("DISPLAY") == nullptr) {
            why = "no display";
            return;
        }
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            why = "the display cannot be opened";
            return;
        }
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                     BlackPixel(display, screen));
        XSync(display, False);
    }
    ~X11TestWindow()
    {
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    bool exists() const { return display != nullptr; }
    /// What a UI's parent feature or an editor's open takes.
    void* handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }

    const char* why = nullptr;

private:
    Display* display = nullptr;
    Window window = 0;
};

}  // namespace gorak::testing
