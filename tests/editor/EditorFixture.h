#pragma once
// A SynthPlugin whose editor draws the synthetic artwork into an offscreen window, on a stub
// host, with helpers that compare the window's pixels with the bitmaps.

#include "editor/ControlLayout.h"
#include "editor/SynthEditor.h"
#include "gui/MouseButtons.h"
#include "gui/OffscreenWindow.h"
#include "vst/SynthPlugin.h"
#include "tests/editor/SyntheticArtwork.h"
#include "tests/support/StubHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace gorak::testing {

const ControlPlacement& placementOf(int32_t tag);

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;

    EditorServices services();
    SynthEditor& editor() { return *plugin->getSynthEditor(); }
    Frame& frame() { return *editor().getFrame(); }
    const DrawContext& screen() { return editor().getFrame()->getContext(); }
    /// Opens the editor and forgets the host calls made so far.
    void openEditor();

    uint32_t backgroundPixel(int32_t h, int32_t v) const { return background->pixel(h, v); }
    ::testing::AssertionResult showsKnobFrame(int32_t tag, int32_t frameIndex);
    ::testing::AssertionResult showsSwitchState(int32_t tag, int32_t state);
    ::testing::AssertionResult showsMeterLit(int32_t meter, int32_t litRows);
    /// The window shows the background alone over this area.
    ::testing::AssertionResult showsBackground(const Rect& area);

    void click(Point where, int32_t buttons = kLButton);

    StubHost host;
    SyntheticArtwork artwork;
    BitmapPtr background;
    OffscreenWindow* window = nullptr;
    std::unique_ptr<SynthPlugin> plugin;
};

}  // namespace gorak::testing
