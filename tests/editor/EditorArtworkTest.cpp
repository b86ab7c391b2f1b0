// The editor with the bitmaps the plug-in ships.

#include "editor/SteppedKnob.h"
#include "gui/OffscreenWindow.h"
#include "vst/SynthPlugin.h"
#include "tests/support/StubHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace gorak::testing {
namespace {

// Opens the editor on the default services with only the window replaced by an offscreen one, so
// the bitmaps come from the default source and not from synthetic artwork. It checks the loaded
// bitmaps, then writes the drawn frame to a temporary PNG and reads its start back.
TEST(EditorArtwork, TheShippedBitmapsOpenTheWindowAndRenderToPng)
{
    StubHost host;
    EditorServices services = defaultEditorServices();
    services.windowFactory = offscreenWindowFactory();
    SynthPlugin plugin(&host, services);
    SynthEditor& editor = *plugin.getSynthEditor();
    ASSERT_TRUE(editor.open(nullptr));
    for (int32_t id = kFirstBitmapId; id < kFirstBitmapId + kBitmapCount; ++id)
        EXPECT_NE(editor.getBitmap(id), nullptr) << id;
    // Knob strips have magenta around each knob, so the panel shows through.
    const BitmapPtr& strip = editor.getBitmap(130);
    EXPECT_EQ(strip->pixel(0, 0), kMagenta);

    const std::string path = ::testing::TempDir() + "gorak-editor.png";
    ASSERT_TRUE(editor.getFrame()->getContext().writePng(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    std::remove(path.c_str());
    // Every PNG file starts with 0x89 followed by the letters PNG. The buffer starts zeroed, so an
    // empty file fails here too.
    EXPECT_EQ(signature[0], 0x89);
    EXPECT_EQ(signature[1], 'P');
}

}  // namespace
}  // namespace gorak::testing
