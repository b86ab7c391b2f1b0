#pragma once
// The platform's own back end: a child window of the host's window (an HWND on Windows, an X11
// Window id elsewhere).

#include "gui/PlatformWindow.h"

namespace gorak {

/// Null when the window cannot be made (no display, an invalid parent).
std::unique_ptr<PlatformWindow> createNativeWindow(void* parentWindow, Frame& frame);

}  // namespace gorak
