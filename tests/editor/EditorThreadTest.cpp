// setParameter and setMeter arrive on other threads while the user-interface thread opens,
// idles and closes the window. Built with ThreadSanitizer, this shows the design has no race.

#include "editor/LevelMeter.h"
#include "tests/editor/EditorFixture.h"

#include <atomic>
#include <thread>

namespace gorak::testing {
namespace {

TEST(EditorThreadSafety, UpdatesFromOtherThreadsWhileTheWindowOpensIdlesAndCloses)
{
    StubHost host;
    SyntheticArtwork art;
    EditorServices services = defaultEditorServices();
    services.bitmapSource = art.source();
    services.windowFactory = offscreenWindowFactory();
    SynthPlugin plugin(&host, services);
    SynthEditor& editor = *plugin.getSynthEditor();

    std::atomic<bool> stop{false};
    std::thread automation([&] {
        for (uint32_t n = 0; !stop.load(std::memory_order_relaxed); ++n)
            plugin.setParameter(static_cast<int32_t>(n % kNumParameters), static_cast<float>(n % 101) / 100.0f);
    });
    std::thread audio([&] {
        for (uint32_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            plugin.meterChanged(static_cast<int32_t>(n & 1), static_cast<float>(n % 7) / 6.0f);
            plugin.meterChanged(-1, static_cast<float>(n & 1));
        }
    });
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(editor.open(nullptr));
        for (int i = 0; i < 5; ++i)
            editor.idle();
        editor.close();
    }
    ASSERT_TRUE(editor.open(nullptr));
    stop.store(true);
    automation.join();
    audio.join();

    // Once the other threads are quiet, the next idle shows exactly the latest values.
    std::thread([&] {
        plugin.setParameter(12, 0.25f);
        plugin.meterChanged(1, 1.0f);
    }).join();
    editor.idle();
    for (int32_t i = 0; i < kNumParameters; ++i) {
        if (Control* control = editor.getParamControl(i)) {
            EXPECT_EQ(control->getValue(), plugin.getParameter(i)) << i;
        }
    }
    EXPECT_EQ(editor.getParamControl(12)->getValue(), 0.25f);
    EXPECT_EQ(editor.getMeter(1)->getValue(), 1.0f);
    editor.close();
}

}  // namespace
}  // namespace gorak::testing
