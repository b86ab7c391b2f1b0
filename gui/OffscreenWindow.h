#pragma once
// A back end without a window: the frame draws into its buffer as usual and nothing reaches a
// screen. Tests read the frame's buffer (or write it out with DrawContext::writePng) and count
// what would have been presented.

#include "gui/PlatformWindow.h"

#include <cstdint>
#include <vector>

namespace gorak {

class OffscreenWindow : public PlatformWindow {
public:
    void present(const DrawContext& pixels, const Rect& area) override;

    /// The areas presented so far, in order.
    std::vector<Rect> presented;
};

/// A factory for offscreen windows that ignores the parent window. When record is given, it
/// points to each window made, so a test can inspect it (it is the frame's, and goes with it).
WindowFactory offscreenWindowFactory(OffscreenWindow** record = nullptr);

}  // namespace gorak
