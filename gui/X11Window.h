#pragma once
// The X11 back end: a plain child window (not XEmbed) of the window whose id the host passes, on
// a connection of the editor's own. A click gives it the keyboard focus, so the editor gets its
// keys also from hosts that do not pass them on; keys it does not use go to the host's window.
//
// Threads: the connection is used only inside the frame's calls (open, idle, close and the mouse
// handling they deliver), which the host makes one at a time, on whichever thread it uses for
// the editor; nothing else in the plug-in touches Xlib. So no XInitThreads is needed (and a
// plug-in could not call it early enough anyway).

#include "gui/PlatformWindow.h"

#include <bitset>
#include <cstdint>
#include <memory>

union _XEvent;

namespace gorak {

class X11Window : public PlatformWindow {
public:
    /// Null when no display can be opened or the parent window is not valid.
    static std::unique_ptr<X11Window> create(unsigned long parentWindow, Frame& frame);
    ~X11Window() override;

    void present(const DrawContext& pixels, const Rect& area) override;
    void processEvents() override;
    int inputDescriptor() const override;

    /// The child window's id.
    unsigned long windowId() const;

    struct Connection;

private:
    explicit X11Window(std::unique_ptr<Connection> connection, Frame& frame);
    void takeKeyboardFocus();
    /// Hands a key the editor did not use to the host's window.
    void passToHost(_XEvent& event);

    std::unique_ptr<Connection> connection;
    Frame& frame;
    std::bitset<256> usedKeys;  // by X key code: the editor used the key's last press
};

}  // namespace gorak
