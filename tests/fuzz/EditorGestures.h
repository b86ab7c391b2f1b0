#pragma once
// Mouse gestures and keys sent into the editor's own window, the way the window system delivers
// them (tests/fuzz/ParentWindow.h): aimed at the editor's controls most of the time, anywhere in
// and around the window otherwise. Every format's editor is the same editor in a window of the
// host's, so every front end that opens one plays it through these.

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/ParentWindow.h"

#include <functional>

namespace gorak::fuzz {

class FrontEnd;

class EditorGestures {
public:
    /// window: the host's window the editor opens in; null without a display, and then every
    /// gesture is read from the input and skipped.
    EditorGestures(FrontEnd& host, ParentWindow* window);

    /// The editor was opened or closed: no button is held in its window.
    void forgetButtons() { heldButtons = 0; }

    /// A click, a drag, a wheel turn, a press or a release alone, or moves. deliver hands the
    /// window's input to the editor (the host's message loop, the editor's idle); it is called
    /// after the gesture and, when the input asks, between its steps.
    void mouseGesture(FuzzInput& in, const std::function<void()>& deliver);
    /// A key pressed and released in the editor's window, then delivered.
    void keyInTheWindow(FuzzInput& in, const std::function<void()>& deliver);

private:
    void send(const MouseEvent& event);

    FrontEnd& host;
    ParentWindow* window;
    int32_t heldButtons = 0;
};

}  // namespace gorak::fuzz
