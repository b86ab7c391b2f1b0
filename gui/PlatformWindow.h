#pragma once
// A frame's presence on screen. Each back end (Windows, X11, offscreen) shows the frame's pixel
// buffer in a window of its own and turns the window's mouse input into the frame's mouse calls.

#include "gui/DrawContext.h"
#include "gui/Geometry.h"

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
    /// A file descriptor that becomes readable when input arrives for the window (the X11
    /// connection's), for hosts that run the editor from their own loop of descriptors; -1 when
    /// the window has none.
    virtual int eventDescriptor() const { return -1; }
};

/// Makes the window for frame inside the host's parent window; null when it cannot.
using WindowFactory = std::function<std::unique_ptr<PlatformWindow>(void* parentWindow, Frame& frame)>;

}  // namespace gorak
