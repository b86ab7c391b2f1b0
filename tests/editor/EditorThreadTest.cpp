// setParameter and setMeter arrive on other threads while the user-interface thread opens,
// idles and closes the window; program changes come from the arrow keys and from MIDI at once.
// Built with ThreadSanitizer, this shows the design has no race.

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

TEST(EditorThreadSafety, ArrowKeysAndMidiProgramChangesAtOnceLeaveEveryProgramIntact)
{
    StubHost host;
    SyntheticArtwork art;
    EditorServices services = defaultEditorServices();
    services.bitmapSource = art.source();
    services.windowFactory = offscreenWindowFactory();
    SynthPlugin plugin(&host, services);
    SynthEditor& editor = *plugin.getSynthEditor();
    plugin.setSampleRate(44100.0f);
    plugin.setBlockSize(32);
    plugin.resume();
    ASSERT_TRUE(editor.open(nullptr));

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float left[32], right[32];
        float* outputs[2] = {left, right};
        for (uint8_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            const MidiEvent change{0, {0xC0, static_cast<uint8_t>((n * 37) % kNumPrograms), 0}};
            plugin.processEvents(&change, 1);
            plugin.processReplacing(outputs, 32, std::nullopt);
        }
    });
    for (int32_t n = 0; n < 4000; ++n) {
        editor.onKeyDown(KeyStroke{0, n % 3 == 0 ? kKeyLeft : kKeyRight, 0});
        if (n % 100 == 0)
            editor.idle();
    }
    stop.store(true);
    audio.join();

    BankState saved;
    plugin.saveState(saved);
    int32_t changed = 0;
    for (int32_t p = 0; p < kNumPrograms; ++p) {
        for (int32_t i = 0; i < kNumParameters; ++i)
            changed += saved.programs[p].values[i] != FactoryBank[p].values[i];
    }
    EXPECT_EQ(changed, 0);
    // The values are those of the program selected last.
    const int32_t current = plugin.getProgram();
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(plugin.getParameter(i), FactoryBank[current].values[i]) << i;
    // Once the threads are quiet, the next step and idle show exactly that program's values.
    editor.onKeyDown(KeyStroke{0, kKeyRight, 0});
    editor.idle();
    for (int32_t i = 0; i < kNumParameters; ++i) {
        if (Control* control = editor.getParamControl(i)) {
            EXPECT_EQ(control->getValue(), FactoryBank[(current + 1) % kNumPrograms].values[i]) << i;
        }
    }
    editor.close();
}

}  // namespace
}  // namespace gorak::testing
