#include "gui/X11Window.h"

#include "gui/Frame.h"
#include "gui/MouseButtons.h"
#include "gui/NativeWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdint>

namespace gorak {

namespace {

// Xlib reports protocol errors (such as a parent window that no longer exists) to one handler
// for the whole process, and the default one ends the process. Around the requests that can
// fail, this trap catches errors instead and puts the previous handler back afterwards.
std::atomic<int> trappedErrors{0};

int countError(Display* /*display*/, XErrorEvent* /*error*/)
{
    ++trappedErrors;
    return 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* connection) : display(connection), previous(XSetErrorHandler(&countError))
    {
        trappedErrors = 0;
    }
    ~ErrorTrap() { XSetErrorHandler(previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    /// Waits for the server to answer everything sent so far; true when nothing failed.
    bool succeeded()
    {
        XSync(display, False);
        return trappedErrors == 0;
    }

private:
    Display* display;
    int (*previous)(Display*, XErrorEvent*);
};

int32_t modifierState(unsigned int state)
{
    int32_t buttons = 0;
    if ((state & Button1Mask) != 0)
        buttons |= kLButton;
    if ((state & Button2Mask) != 0)
        buttons |= kMButton;
    if ((state & Button3Mask) != 0)
        buttons |= kRButton;
    if ((state & ShiftMask) != 0)
        buttons |= kShift;
    if ((state & ControlMask) != 0)
        buttons |= kControl;
    if ((state & Mod1Mask) != 0)
        buttons |= kAlt;
    return buttons;
}

/// The kit's bit for X button 1 to 3; 0 for the others.
int32_t buttonBit(unsigned int button)
{
    switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
    }
}

constexpr unsigned int kWheelUp = Button4;
constexpr unsigned int kWheelDown = Button5;

struct KeyName {
    KeySym symbol;
    uint8_t key;
};

/// The keys that type no character, by the kit's numbers; the keypad's arrows count as arrows.
constexpr KeyName kKeyNames[] = {
    {XK_Left, kKeyLeft},     {XK_Up, kKeyUp},       {XK_Right, kKeyRight},     {XK_Down, kKeyDown},
    {XK_KP_Left, kKeyLeft},  {XK_KP_Up, kKeyUp},    {XK_KP_Right, kKeyRight},  {XK_KP_Down, kKeyDown},
    {XK_Escape, kKeyEscape}, {XK_Return, kKeyReturn}, {XK_Tab, kKeyTab},       {XK_BackSpace, kKeyBack},
};

KeyStroke keyStroke(XKeyEvent& event)
{
    char text[8] = {};
    KeySym symbol = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &symbol, nullptr);
    KeyStroke key;
    for (const KeyName& name : kKeyNames) {
        if (symbol == name.symbol)
            key.virtualKey = name.key;
    }
    if (key.virtualKey == 0 && length == 1)
        key.character = static_cast<unsigned char>(text[0]);
    if ((event.state & ShiftMask) != 0)
        key.modifiers |= kKeyModifierShift;
    if ((event.state & Mod1Mask) != 0)
        key.modifiers |= kKeyModifierAlternate;
    if ((event.state & ControlMask) != 0)
        key.modifiers |= kKeyModifierControl;
    return key;
}

}  // namespace

struct X11Window::Connection {
    Display* display = nullptr;
    Window parent = 0;
    Window window = 0;
    Colormap colormap = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;

    ~Connection()
    {
        if (display == nullptr)
            return;
        {
            // The host may have destroyed its window, and ours with it, before closing the editor.
            ErrorTrap trap(display);
            if (gc != nullptr)
                XFreeGC(display, gc);
            if (window != 0)
                XDestroyWindow(display, window);
            if (colormap != 0)
                XFreeColormap(display, colormap);
            trap.succeeded();
        }
        XCloseDisplay(display);
    }
};

std::unique_ptr<X11Window> X11Window::create(unsigned long parentWindow, Frame& frame)
{
    if (parentWindow == 0)
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    Display* display = connection->display;
    if (display == nullptr)
        return nullptr;

    // The frame's buffer is 0x00RRGGBB in 32-bit words: a 24-bit TrueColor visual with these
    // masks shows it as it is.
    XVisualInfo visualInfo{};
    if (!XMatchVisualInfo(display, DefaultScreen(display), 24, TrueColor, &visualInfo) ||
        visualInfo.red_mask != 0xFF0000u || visualInfo.green_mask != 0x00FF00u || visualInfo.blue_mask != 0x0000FFu)
        return nullptr;
    connection->visual = visualInfo.visual;

    const Rect size = frame.getViewSize();
    ErrorTrap trap(display);
    connection->colormap = XCreateColormap(display, RootWindow(display, DefaultScreen(display)), visualInfo.visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = connection->colormap;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask
                            | KeyPressMask | KeyReleaseMask;
    connection->window = XCreateWindow(display, static_cast<Window>(parentWindow), 0, 0,
                                       static_cast<unsigned int>(size.width()), static_cast<unsigned int>(size.height()),
                                       0, 24, InputOutput, visualInfo.visual,
                                       CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    if (!trap.succeeded()) {
        connection->window = 0;  // the server made none
        return nullptr;
    }
    connection->parent = static_cast<Window>(parentWindow);
    connection->gc = XCreateGC(display, connection->window, 0, nullptr);
    XMapWindow(display, connection->window);
    if (!trap.succeeded())
        return nullptr;
    return std::unique_ptr<X11Window>(new X11Window(std::move(connection), frame));
}

X11Window::X11Window(std::unique_ptr<Connection> x11, Frame& owner) : connection(std::move(x11)), frame(owner) {}

X11Window::~X11Window() = default;

unsigned long X11Window::windowId() const { return connection->window; }

int X11Window::inputDescriptor() const { return ConnectionNumber(connection->display); }

void X11Window::present(const DrawContext& pixels, const Rect& area)
{
    const Rect visible = area.intersection(pixels.bounds());
    if (visible.isEmpty())
        return;
    XImage* image = XCreateImage(connection->display, connection->visual, 24, ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(pixels.row(0))),
                                 static_cast<unsigned int>(pixels.width()), static_cast<unsigned int>(pixels.height()),
                                 32, pixels.width() * 4);
    if (image == nullptr)
        return;
    // Our words are in the machine's byte order; Xlib converts when the server's differs.
    image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    XPutImage(connection->display, connection->window, connection->gc, image, visible.left, visible.top,
              visible.left, visible.top, static_cast<unsigned int>(visible.width()),
              static_cast<unsigned int>(visible.height()));
    image->data = nullptr;  // the buffer is the frame's
    XDestroyImage(image);
    XFlush(connection->display);
}

void X11Window::processEvents()
{
    Display* display = connection->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            present(frame.getContext(), Rect{e.x, e.y, e.x + e.width, e.y + e.height});
            break;
        }
        case ButtonPress: {
            const XButtonEvent& e = event.xbutton;
            const Point where{e.x, e.y};
            takeKeyboardFocus();
            const int32_t state = modifierState(e.state);
            if (e.button == kWheelUp || e.button == kWheelDown)
                frame.mouseWheel(where, e.button == kWheelUp ? 1.0f : -1.0f, state);
            else if (buttonBit(e.button) != 0)
                frame.mouseDown(where, state | buttonBit(e.button));
            break;
        }
        case ButtonRelease: {
            const XButtonEvent& e = event.xbutton;
            if (buttonBit(e.button) != 0)
                frame.mouseUp(Point{e.x, e.y}, modifierState(e.state) & ~buttonBit(e.button));
            break;
        }
        case MotionNotify: {
            const XMotionEvent& e = event.xmotion;
            frame.mouseMoved(Point{e.x, e.y}, modifierState(e.state));
            break;
        }
        case KeyPress: {
            const unsigned int code = event.xkey.keycode;
            const bool used = frame.keyDown(keyStroke(event.xkey));
            if (code < usedKeys.size())
                usedKeys[code] = used;
            if (!used)
                passToHost(event);
            break;
        }
        case KeyRelease: {
            // The release follows its press: to the host when the press went there.
            const unsigned int code = event.xkey.keycode;
            if (code < usedKeys.size() && usedKeys[code])
                usedKeys[code] = false;
            else
                passToHost(event);
            break;
        }
        default:
            break;
        }
    }
}

void X11Window::takeKeyboardFocus()
{
    // The host may not pass keys on to the editor: a click gives the editor's window the
    // keyboard, and the focus returns to the host's window when ours goes away.
    ErrorTrap trap(connection->display);
    XSetInputFocus(connection->display, connection->window, RevertToParent, CurrentTime);
    trap.succeeded();
}

void X11Window::passToHost(XEvent& event)
{
    // Sent to the host's window, or up to the nearest of its ancestors that listens for keys.
    event.xkey.window = connection->parent;
    event.xkey.subwindow = None;
    ErrorTrap trap(connection->display);
    XSendEvent(connection->display, connection->parent, True,
               event.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    trap.succeeded();
}

std::unique_ptr<PlatformWindow> createNativeWindow(void* parentWindow, Frame& frame)
{
    return X11Window::create(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parentWindow)), frame);
}

}  // namespace gorak
