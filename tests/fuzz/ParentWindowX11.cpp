/*
 * Opens the host's own X connection, maps a parent window on it and sends synthetic button, motion
 * and key events to the topmost child. The plug-in's errors are told from the host's by the
 * connection they arrive on, which is why create() records its display before it installs the
 * error handlers. Each send ends with a round trip to the server, so events are handed over in the
 * order of the calls.
 */
#include "tests/fuzz/ParentWindow.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

namespace gorak::fuzz {

namespace {

// Set by create() and cleared by the destructor; onError compares against it, so it has to match
// the live host connection.
Display* hostDisplay = nullptr;

// Xlib has one error handler per process. Errors on the host's own connection (an event sent to
// a window the editor has just destroyed) are expected; an error on the plug-in's connection
// would have ended a real host through Xlib's default handler, so it is a finding.
int onError(Display* display, XErrorEvent* error)
{
    if (display == hostDisplay)
        return 0;
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "finding: X error on the plug-in's connection: %s (request %d)\n", text,
                 static_cast<int>(error->request_code));
    std::abort();
}

// Xlib ends the process if this handler returns, so aborting here is what turns a lost connection
// into a crash the fuzzer records. It applies to either connection.
int onIoError(Display* /*display*/)
{
    std::fprintf(stderr, "finding: an X connection was lost\n");
    std::abort();
}

unsigned int buttonMask(int32_t held)
{
    unsigned int mask = 0;
    if ((held & 1) != 0)
        mask |= Button1Mask;
    if ((held & 2) != 0)
        mask |= Button2Mask;
    if ((held & 4) != 0)
        mask |= Button3Mask;
    return mask;
}

// Alt is sent as Mod1, its customary place in X.
unsigned int modifierMask(int32_t modifiers)
{
    unsigned int mask = 0;
    if ((modifiers & kModifierShift) != 0)
        mask |= ShiftMask;
    if ((modifiers & kModifierControl) != 0)
        mask |= ControlMask;
    if ((modifiers & kModifierAlt) != 0)
        mask |= Mod1Mask;
    return mask;
}

class ParentWindowX11 final : public ParentWindow {
public:
    ParentWindowX11(Display* connection, Window parent) : display(connection), window(parent) {}

    ~ParentWindowX11() override
    {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        // Cleared last, because closing the display can still report errors from pending requests,
        // and onError must recognise them as the host's.
        hostDisplay = nullptr;
    }

    // A Window is an integer id, not an address: the pointer only carries it and must not be
    // dereferenced.
    void* handle() const override { return reinterpret_cast<void*>(window); }
    intptr_t displayValue() const override { return reinterpret_cast<intptr_t>(display); }

    bool send(const MouseEvent& event) override
    {
        const Window child = newestChild();
        if (child == 0)
            return false;
        XEvent x{};
        // X reports the state from before the event, so held goes in unchanged, unlike on Windows.
        // Pressing left with nothing held gives 0; releasing it with held 1 gives Button1Mask.
        const unsigned int state = buttonMask(event.held) | modifierMask(event.modifiers);
        long mask = 0;
        switch (event.kind) {
        case MouseEvent::kPress:
        case MouseEvent::kRelease:
        case MouseEvent::kWheel: {
            const bool press = event.kind != MouseEvent::kRelease;
            x.xbutton.type = press ? ButtonPress : ButtonRelease;
            // X has no wheel event: a notch is a press of button 4 (away from the user) or 5.
            // Buttons 1 to 3 already use X's numbers.
            x.xbutton.button = event.kind == MouseEvent::kWheel ? (event.button > 0 ? Button4 : Button5)
                                                                 : static_cast<unsigned int>(event.button);
            x.xbutton.state = state;
            x.xbutton.x = event.h;
            x.xbutton.y = event.v;
            x.xbutton.same_screen = True;
            mask = press ? ButtonPressMask : ButtonReleaseMask;
            break;
        }
        case MouseEvent::kMove:
            x.xmotion.type = MotionNotify;
            x.xmotion.state = state;
            x.xmotion.x = event.h;
            x.xmotion.y = event.v;
            x.xmotion.same_screen = True;
            mask = PointerMotionMask;
            break;
        }
        // XEvent is a union whose members begin with the same fields, so this fills them for
        // button and motion events alike.
        x.xany.display = display;
        x.xany.window = child;
        // The server delivers the event to clients that selected this mask on the child. With
        // propagation False, an event nobody selected is dropped instead of climbing to the
        // parent.
        XSendEvent(display, child, False, mask, &x);
        // Once the server has answered, the event is on its way to the plug-in's connection.
        XSync(display, False);
        return true;
    }

    bool sendKey(WindowKey key) override
    {
        const Window child = newestChild();
        if (child == 0)
            return false;
        // In the order of WindowKey. Both R entries name the same physical key; Shift in the state
        // below makes the upper case one.
        static constexpr KeySym kSymbols[] = {XK_r, XK_r, XK_Left, XK_Right, XK_Up, XK_Down, XK_a, XK_Escape, XK_space};
        XEvent x{};
        x.xkey.display = display;
        x.xkey.window = child;
        x.xkey.root = DefaultRootWindow(display);
        x.xkey.keycode = XKeysymToKeycode(display, kSymbols[static_cast<int>(key)]);
        x.xkey.state = key == WindowKey::kUpperR ? ShiftMask : 0;
        x.xkey.same_screen = True;
        x.xkey.type = KeyPress;
        XSendEvent(display, child, False, KeyPressMask, &x);
        // The same event is reused for the release, so key, window and state match the press.
        x.xkey.type = KeyRelease;
        XSendEvent(display, child, False, KeyReleaseMask, &x);
        XSync(display, False);
        return true;
    }

    void pump() override
    {
        // Events for the host's connection are read and dropped, which keeps its queue from
        // growing.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

private:
    Window newestChild()
    {
        Window root = 0;
        Window parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // The server lists children from bottom to top, so the last is the newest unless the
        // stacking was changed. No children, or a failed query, gives 0, and the senders then
        // return false.
        if (!XQueryTree(display, window, &root, &parentOfParent, &children, &count))
            return 0;
        const Window newest = count > 0 ? children[count - 1] : 0;  // top of the stacking order
        if (children != nullptr)
            XFree(children);
        return newest;
    }

    Display* display;
    Window window;
};

}  // namespace

std::unique_ptr<ParentWindow> ParentWindow::create()
{
    if (std::getenv("DISPLAY") == nullptr)
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    hostDisplay = display;
    // Both handlers are process-wide, so they also cover the connection the plug-in opens, and
    // they stay installed after this window is gone.
    XSetErrorHandler(&onError);
    XSetIOErrorHandler(&onIoError);
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 760, 240, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, window);
    // The round trip makes sure the window exists on the server before its id is used from another
    // connection.
    XSync(display, False);
    return std::make_unique<ParentWindowX11>(display, window);
}

}  // namespace gorak::fuzz
