#pragma once
// The X11 back end: a plain child window (not XEmbed) of the window whose id the host passes, on
// a connection of the editor's own.
//
// Threads: the connection is used only inside the frame's calls (open, idle, close and the mouse
// handling they deliver), which the host makes one at a time, on whichever thread it uses for
// the editor; nothing else in the plug-in touches Xlib. So no XInitThreads is needed (and a
// plug-in could not call it early enough anyway).

#include "gui/PlatformWindow.h"

#include <cstdint>
#include <memory>

namespace gorak {

class X11Window : public PlatformWindow {
public:
    /// Null when no display can be opened or the parent window is not valid.
    static std::unique_ptr<X11Window> create(unsigned long parentWindow, Frame& frame);
    ~X11Window() override;

    void present(const DrawContext& pixels, const Rect& area) override;
    void processEvents() override;

    /// The child window's id.
    unsigned long windowId() const;

    struct Connection;

private:
    explicit X11Window(std::unique_ptr<Connection> connection, Frame& frame);

    std::unique_ptr<Connection> connection;
    Frame& frame;
};

}  // namespace gorak
