#pragma once
// The editor's window as the kit sees it: it owns the controls, keeps the offscreen pixel buffer
// they draw into, redraws what changed and hands it to the platform window, and routes the mouse
// to the control under it (or to the modal view alone, while there is one).
//
// Everything here runs on the user-interface thread.

#include "gui/Bitmap.h"
#include "gui/Control.h"
#include "gui/DrawContext.h"
#include "gui/Geometry.h"
#include "gui/KeyStroke.h"
#include "gui/PlatformWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gorak {

/// Whoever embeds the frame: hears the start and end of every gesture, to pass on to the host,
/// and the keys pressed in the frame's own window.
class FrameOwner {
public:
    virtual ~FrameOwner() = default;
    virtual void beginEdit(int32_t tag) = 0;
    virtual void endEdit(int32_t tag) = 0;
    /// True when the key was used; the window passes an unused key on to the host's window.
    virtual bool keyPressed(const KeyStroke& /*key*/) { return false; }
};

class Frame {
public:
    Frame(const Rect& size, FrameOwner* owner);
    /// Ends a gesture still in progress, closes the window, then destroys the controls.
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    /// Makes the platform window inside the host's parent window; false when that fails.
    bool attach(void* parentWindow, const WindowFactory& makeWindow);

    void setBackground(BitmapPtr bitmap);
    /// Takes ownership; later controls lie above earlier ones. Returns the control.
    Control* addView(std::unique_ptr<Control> control);
    size_t getViewCount() const { return controls.size(); }
    Control* getView(size_t index) const { return controls[index].get(); }

    /// While a modal view is set, only it receives the mouse, and only inside its rectangle.
    void setModalView(Control* view) { modalView = view; }
    Control* getModalView() const { return modalView; }

    /// Asks for this area to be redrawn at the next update.
    void invalidate(const Rect& area);
    /// Delivers waiting window input, then updates.
    void idle();
    /// Redraws every changed control (with what lies under and above it) and presents exactly
    /// those areas; does nothing when nothing changed.
    void update();

    // Mouse input from the platform window, with the button and modifier state after the
    // event; each ends with an update. The drag of a control ends when the left button is up.
    void mouseDown(Point where, int32_t buttons);
    void mouseMoved(Point where, int32_t buttons);
    void mouseUp(Point where, int32_t buttons);
    void mouseWheel(Point where, float distance, int32_t buttons);

    /// A key pressed while the frame's window has the keyboard focus; true when the owner used it.
    bool keyDown(const KeyStroke& key);

    /// True while a control takes the mouse until the left button is released.
    bool isTracking() const { return tracking != nullptr; }

    /// True while the frame delivers input: a control's mouse handler or the owner's key handler
    /// runs, or idle hands over the window's events. A handler may call the host, and the host may close the editor from
    /// inside that call; the handler then still runs on the frame and its controls.
    bool isHandlingInput() const { return handlers > 0 || deliveries > 0; }
    /// The owner has let the window go while input was being handled. From now on input is
    /// dropped, nothing is drawn or presented and no control reports a value; the owner destroys
    /// the frame once isHandlingInput() is false, and a gesture still in progress ends then.
    void retire() { retired = true; }
    bool isRetired() const { return retired; }

    void beginEdit(int32_t tag);
    void endEdit(int32_t tag);

    const Rect& getViewSize() const { return size; }
    const DrawContext& getContext() const { return context; }
    PlatformWindow* getWindow() const { return window.get(); }

private:
    /// Counts one level of input handling while it lives.
    class InputScope {
    public:
        explicit InputScope(int32_t& counter) : depth(counter) { ++depth; }
        ~InputScope() { --depth; }
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        int32_t& depth;
    };
    /// False for input that arrives after retirement or while a handler runs (a host that runs
    /// its message loop from inside a callback): it is dropped.
    bool takesInput() const { return !retired && handlers == 0; }

    Control* controlAt(Point where) const;
    /// One step of a drag: a move, or the release when the left button is no longer held.
    void track(Point where, int32_t buttons);
    void redraw(const Rect& area);

    Rect size;
    FrameOwner* owner;
    DrawContext context;
    BitmapPtr background;
    std::vector<std::unique_ptr<Control>> controls;
    Control* modalView = nullptr;
    Control* tracking = nullptr;  // the control that takes the mouse until the release
    Point lastMouse;
    int32_t lastButtons = 0;
    std::vector<Rect> invalidAreas;
    std::unique_ptr<PlatformWindow> window;
    int32_t handlers = 0;    // mouse handlers running
    int32_t deliveries = 0;  // idle handing over the window's events
    bool retired = false;
};

}  // namespace gorak
