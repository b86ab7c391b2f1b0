#pragma once
// The window a host gives a plug-in's editor: a top-level window of the editor's size whose
// native handle goes to effEditOpen. It also sends real mouse clicks into the window and takes a
// screenshot of what it shows. X11 on Linux (HostWindowX11.cpp), Win32 on Windows
// (HostWindowWin32.cpp).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gorak::host {

struct Screenshot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // rows from the top, 3 bytes a pixel
};

class HostWindow {
public:
    /// A mapped, visible window with a client area of width x height; null with the reason in
    /// error when there is no display.
    static std::unique_ptr<HostWindow> create(int32_t width, int32_t height, std::string& error);

    virtual ~HostWindow() = default;

    /// What effEditOpen's ptr gets: the X11 Window id, or the HWND.
    virtual void* parentHandle() const = 0;
    /// What effEditOpen's value gets: the host's Display* on X11 (some plug-ins look), else 0.
    virtual intptr_t displayHandle() const = 0;
    /// Handles the host window's own pending events.
    virtual void pumpEvents() = 0;
    /// A left-button press at x, y of the client area, as the window system delivers it.
    virtual bool pressButton(int32_t x, int32_t y, std::string& error) = 0;
    virtual bool releaseButton(int32_t x, int32_t y, std::string& error) = 0;
    /// The client area as it is on the screen, child windows included.
    virtual bool capture(Screenshot& screenshot, std::string& error) = 0;
    /// A real key press and release, as the keyboard makes them: the window system delivers it to
    /// whichever window has the keyboard focus. key is a character or left right up down return
    /// escape tab back.
    virtual bool typeKey(const std::string& key, std::string& error) = 0;
    /// The keys pressed in this window itself (not in a child) so far, by the same names, in order.
    const std::vector<std::string>& keysReceived() const { return receivedKeys; }

protected:
    std::vector<std::string> receivedKeys;
};

}  // namespace gorak::host
