/*
 * Shows an editor's parent window on X11, feeds it input and reads its pixels back, over a display
 * connection that create opens and HostWindowX11 closes. Input is injected with the XTest
 * extension, so the server delivers it like that of real devices: clicks to the window under the
 * pointer, keys to the one with the focus. Xlib buffers requests, so XSync follows the injected
 * input and comes before the queue or the screen is read. Key presses reach receivedKeys only when
 * pumpEvents runs.
 */
#include "tools/host/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace gorak::host {

namespace {

/// A colour the editor is expected to cover, so a screenshot shows where it did not draw.
constexpr unsigned long kBackgroundPixel = 0x303030;

// The number of zero bits below the lowest set bit: 0xFF00 gives 8. An empty mask gives 0.
int lowestBit(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

struct KeyName {
    const char* name;
    KeySym symbol;
};

constexpr KeyName kKeyNames[] = {
    {"left", XK_Left}, {"right", XK_Right}, {"up", XK_Up}, {"down", XK_Down},
    {"return", XK_Return}, {"escape", XK_Escape}, {"tab", XK_Tab}, {"back", XK_BackSpace},
};

// XStringToKeysym looks up symbol names. Letters and digits are their own names, but "," is called
// "comma", so it gives NoSymbol here.
KeySym keySymbol(const std::string& key)
{
    for (const KeyName& name : kKeyNames) {
        if (key == name.name)
            return name.symbol;
    }
    return key.size() == 1 ? XStringToKeysym(key.c_str()) : NoSymbol;
}

std::string keyName(KeySym symbol)
{
    for (const KeyName& name : kKeyNames) {
        if (symbol == name.symbol)
            return name.name;
    }
    // The text belongs to Xlib and must not be freed.
    const char* text = XKeysymToString(symbol);
    return text != nullptr ? text : "?";
}

// Scales a channel of whatever width to 0..255. With the mask 0x07E0 the shift is 5 and the
// maximum 63, so a value of 32 becomes 32 * 255 / 63 = 129.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // An empty mask would make the maximum 0 and the division below a division by zero.
    if (mask == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> lowestBit(mask);
    const unsigned long maximum = mask >> lowestBit(mask);
    return static_cast<uint8_t>(value * 255 / maximum);
}

class HostWindowX11 final : public HostWindow {
public:
    HostWindowX11(Display* connection, Window hostWindow, int32_t clientWidth, int32_t clientHeight)
        : display(connection), window(hostWindow), width(clientWidth), height(clientHeight)
    {
    }

    ~HostWindowX11() override
    {
        // The window goes while its connection is still open. After the close, the pointer
        // displayHandle gave out is no longer valid.
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    void* parentHandle() const override { return reinterpret_cast<void*>(window); }
    intptr_t displayHandle() const override { return reinterpret_cast<intptr_t>(display); }

    void pumpEvents() override
    {
        // Waits until the server has handled all requests sent so far, so events they caused are
        // in the queue; False keeps the queued events.
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Index 0 is the symbol without Shift, so Shift and a are recorded as "a". Other
            // events are taken off the queue and dropped.
            if (event.type == KeyPress && event.xkey.window == window)
                receivedKeys.push_back(keyName(XLookupKeysym(&event.xkey, 0)));
        }
    }

    bool typeKey(const std::string& key, std::string& error) override
    {
        int major = 0, minor = 0, eventBase = 0, errorBase = 0;
        if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
            error = "the X server has no XTest extension";
            return false;
        }
        const KeySym symbol = keySymbol(key);
        // A symbol can exist without being on any key of the current keyboard; the key code is
        // then 0.
        const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(display, symbol) : 0;
        if (code == 0) {
            error = "no key on the keyboard types " + key;
            return false;
        }
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        return true;
    }

    bool pressButton(int32_t x, int32_t y, std::string& error) override { return fakeButton(x, y, True, error); }
    bool releaseButton(int32_t x, int32_t y, std::string& error) override { return fakeButton(x, y, False, error); }

    bool capture(Screenshot& screenshot, std::string& error) override
    {
        XSync(display, False);
        // The server refuses this with an error unless the window is viewable and its whole area
        // lies on the screen.
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            error = "XGetImage failed";
            return false;
        }
        screenshot.width = width;
        screenshot.height = height;
        screenshot.rgb.resize(static_cast<size_t>(width) * height * 3);
        uint8_t* out = screenshot.rgb.data();
        for (int32_t row = 0; row < height; ++row) {
            for (int32_t column = 0; column < width; ++column) {
                // XGetPixel takes care of the image's byte order and pixel size, and the masks
                // tell where each colour lies, so 16-bit and 24-bit displays both work.
                const unsigned long pixel = XGetPixel(image, column, row);
                *out++ = channel(pixel, image->red_mask);
                *out++ = channel(pixel, image->green_mask);
                *out++ = channel(pixel, image->blue_mask);
            }
        }
        XDestroyImage(image);
        return true;
    }

private:
    Display* display;
    Window window;
    int32_t width;
    int32_t height;

    bool fakeButton(int32_t x, int32_t y, Bool press, std::string& error)
    {
        int major = 0, minor = 0, eventBase = 0, errorBase = 0;
        if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
            error = "the X server has no XTest extension";
            return false;
        }
        int rootX = 0, rootY = 0;
        Window child = 0;
        // XTest places the pointer in root window coordinates: in a window at 100, 50 the point
        // 10, 20 becomes 110, 70.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        // A button event carries no position and lands where the pointer is, so the move has to
        // come first.
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, Button1, press, CurrentTime);
        XSync(display, False);
        return true;
    }
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::create(int32_t width, int32_t height, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = "cannot open the X display (run under xvfb-run)";
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                              BlackPixel(display, screen), kBackgroundPixel);
    XStoreName(display, window, "gorak-host editor");
    XSizeHints hints{};
    // Equal smallest and largest sizes ask the window manager not to resize the window, whose size
    // capture takes as fixed.
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    // Selected before mapping, because StructureNotifyMask brings the MapNotify that the loop
    // below waits for; without it the loop would not end.
    XSelectInput(display, window, StructureNotifyMask | ExposureMask | KeyPressMask);
    XMapRaised(display, window);
    // Mapping is only a request, which a window manager may carry out later. Returning sooner
    // could let a click or a screenshot come before the window is on the screen.
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window)
            break;
    }
    return std::make_unique<HostWindowX11>(display, window, width, height);
}

}  // namespace gorak::host
