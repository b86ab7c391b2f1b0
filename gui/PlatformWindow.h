#pragma once
// A frame's presence on screen. Each back end (Windows, X11, offscreen) shows the frame's pixel
// buffer in a window of its own and turns the window's mouse input into the frame's mouse calls.

#include "gui/DrawContext.h"
#include "gui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace gorak {

class Frame;

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    /// Copies this part of the frame's buffer to the screen.
    virtual void present(const DrawContext& pixels, const Rect& area) = 0;
    /// Delivers the input that is waiting for the window to the frame; called at every idle.
    virtual void processEvents() {}
    /// The file descriptor that becomes readable when the window has input waiting (the X11
    /// connection's), for hosts that call the editor from their run loop; -1 for none.
    virtual int inputDescriptor() const { return -1; }
    /// Calls tick every milliseconds on the thread of the window, from the host's own message
    /// loop (a Windows timer), until the window goes; false where the platform has no such timer.
    virtual bool startTimer(uint32_t /*milliseconds*/, std::function<void()> /*tick*/) { return false; }
};

/// Makes the window for frame inside the host's parent window; null when it cannot.
using WindowFactory = std::function<std::unique_ptr<PlatformWindow>(void* parentWindow, Frame& frame)>;

}  // namespace gorak
