/*
 * Stands in for a real window by recording each presented area instead of copying pixels.
 */
#include "gui/OffscreenWindow.h"

namespace gorak {

void OffscreenWindow::present(const DrawContext& /*pixels*/, const Rect& area)
{
    presented.push_back(area);
}

WindowFactory offscreenWindowFactory(OffscreenWindow** record)
{
    return [record](void* /*parentWindow*/, Frame& /*frame*/) -> std::unique_ptr<PlatformWindow> {
        auto window = std::make_unique<OffscreenWindow>();
        // Each window made by the same factory overwrites the previous pointer.
        if (record != nullptr)
            *record = window.get();
        return window;
    };
}

}  // namespace gorak
