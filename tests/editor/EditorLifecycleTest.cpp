// Opening and closing the window, failures while opening, and the editor as a host sees it.

#include "editor/LevelMeter.h"
#include "tests/editor/EditorFixture.h"
#include "vst/VstAbi.h"
#include "vst/VstAdapter.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace gorak::testing {
namespace {

using EditorLifecycle = EditorFixture;

// Follows the editor's window from construction through opening, failure, closing and destruction,
// and checks that nothing outlives it. Bitmaps are watched through weak pointers taken while the
// window is open; they keep nothing alive, so they expire once the editor and its controls let go.
// Broken artwork and a window factory that returns null exercise the failing opens. The last test
// repeats the main steps through the dispatcher a host calls.
std::vector<std::weak_ptr<Bitmap>> watchBitmaps(const SynthEditor& editor)
{
    std::vector<std::weak_ptr<Bitmap>> watched;
    for (int32_t i = 0; i < kBitmapCount; ++i)
        watched.push_back(editor.getBitmap(kFirstBitmapId + i));
    return watched;
}

// Also true for an empty list or for pointers taken from null bitmaps, so watch the bitmaps only
// after a successful open; otherwise the check proves nothing.
bool allReleased(const std::vector<std::weak_ptr<Bitmap>>& watched)
{
    for (const auto& bitmap : watched) {
        if (!bitmap.expired())
            return false;
    }
    return true;
}

TEST(EditorConstruction, TouchesNoBitmapAndNoWindow)
{
    StubHost host;
    int bitmapRequests = 0;
    int windows = 0;
    EditorServices services = defaultEditorServices();
    // Both services only count their calls and would make an open fail, which does not matter as
    // long as construction leaves them alone.
    services.bitmapSource = [&](int32_t) { ++bitmapRequests; return DibBytes{}; };
    services.windowFactory = [&](void*, Frame&) -> std::unique_ptr<PlatformWindow> { ++windows; return nullptr; };
    SynthPlugin plugin(&host, services);
    EXPECT_FALSE(plugin.creationFailed);
    ASSERT_NE(plugin.getSynthEditor(), nullptr);
    EXPECT_EQ(bitmapRequests, 0);
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(plugin.getSynthEditor()->isOpen());
}

TEST_F(EditorLifecycle, OpenBuildsEveryControlAndCloseReleasesEverything)
{
    openEditor();
    EXPECT_TRUE(editor().isOpen());
    EXPECT_EQ(frame().getViewCount(), kControlCount);
    const auto bitmaps = watchBitmaps(editor());
    EXPECT_FALSE(allReleased(bitmaps));
    editor().close();
    EXPECT_FALSE(editor().isOpen());
    EXPECT_EQ(editor().getFrame(), nullptr);
    EXPECT_EQ(editor().getParamControl(12), nullptr);
    EXPECT_EQ(editor().getMeter(0), nullptr);
    EXPECT_EQ(editor().getAboutBox(), nullptr);
    EXPECT_TRUE(allReleased(bitmaps));
    editor().close();  // closing a closed editor does nothing
    editor().idle();
}

TEST_F(EditorLifecycle, ASecondOpenWithoutCloseReplacesTheFirstWindow)
{
    openEditor();
    const auto first = watchBitmaps(editor());
    openEditor();
    EXPECT_TRUE(allReleased(first));
    EXPECT_EQ(frame().getViewCount(), kControlCount);
    EXPECT_TRUE(editor().isOpen());
}

TEST_F(EditorLifecycle, AMissingOrBadBitmapMakesOpenFailCleanly)
{
    struct Fault {
        const char* name;
        void (*apply)(std::vector<uint8_t>&);
    };
    // In a DIB header the bit count is at byte 14 and the low byte of the width at byte 4. The
    // last two faults therefore leave the data complete and falsify only what the header says.
    const Fault faults[] = {
        {"missing", [](std::vector<uint8_t>& dib) { dib.clear(); }},
        {"cut short", [](std::vector<uint8_t>& dib) { dib.resize(dib.size() / 2); }},
        {"not 8 bits", [](std::vector<uint8_t>& dib) { dib[14] = 24; }},
        {"wrong size", [](std::vector<uint8_t>& dib) { dib[4] = static_cast<uint8_t>(dib[4] - 1); }},
    };
    for (const Fault& fault : faults) {
        for (int32_t id = kFirstBitmapId; id < kFirstBitmapId + kBitmapCount; ++id) {
            // Fresh artwork each round keeps the fault to a single bitmap. Trying every id makes
            // the open fail at the first, the last and each one between.
            SyntheticArtwork broken;
            fault.apply(broken.dibs[id]);
            EditorServices services = defaultEditorServices();
            services.bitmapSource = broken.source();
            services.windowFactory = offscreenWindowFactory();
            SynthPlugin withBrokenArt(&host, services);
            SynthEditor& brokenEditor = *withBrokenArt.getSynthEditor();
            EXPECT_FALSE(brokenEditor.open(nullptr)) << fault.name << " " << id;
            EXPECT_FALSE(brokenEditor.isOpen());
            EXPECT_EQ(brokenEditor.getFrame(), nullptr);
            // The good bitmaps must be gone as well, not just the broken one, so a failed open
            // leaves the same state as a closed editor.
            for (int32_t other = kFirstBitmapId; other < kFirstBitmapId + kBitmapCount; ++other)
                EXPECT_EQ(brokenEditor.getBitmap(other), nullptr);
            // The plug-in goes on: parameters, meters and idle are still safe.
            withBrokenArt.setParameter(12, 0.3f);
            withBrokenArt.meterChanged(0, 0.5f);
            brokenEditor.idle();
            EXPECT_EQ(withBrokenArt.getParameter(12), 0.3f);
        }
    }
}

TEST_F(EditorLifecycle, OpenFailsCleanlyWhenNoWindowCanBeMade)
{
    EditorServices services = defaultEditorServices();
    // The artwork is sound, so the missing window is the only reason for the open to fail. Bitmap
    // 128 must not stay behind afterwards.
    services.bitmapSource = artwork.source();
    services.windowFactory = [](void*, Frame&) -> std::unique_ptr<PlatformWindow> { return nullptr; };
    SynthPlugin windowless(&host, services);
    EXPECT_FALSE(windowless.getSynthEditor()->open(nullptr));
    EXPECT_EQ(windowless.getSynthEditor()->getFrame(), nullptr);
    EXPECT_EQ(windowless.getSynthEditor()->getBitmap(128), nullptr);
}

TEST_F(EditorLifecycle, ChangesWhileClosedShowAtTheNextOpenAndMetersStartDark)
{
    openEditor();
    plugin->meterChanged(0, 1.0f);
    editor().idle();
    EXPECT_TRUE(showsMeterLit(0, 34));
    editor().close();
    plugin->setParameter(12, 1.0f);
    // Levels reported with no window open are dropped, unlike the parameter above, which the
    // plug-in keeps and the next open shows.
    plugin->meterChanged(0, 0.9f);
    plugin->meterChanged(1, 0.9f);
    openEditor();
    EXPECT_TRUE(showsKnobFrame(12, 32));
    EXPECT_TRUE(showsMeterLit(0, 0));
    EXPECT_TRUE(showsMeterLit(1, 0));
    // A level held back from the closed time would show up at this idle.
    editor().idle();
    EXPECT_TRUE(showsMeterLit(0, 0));
}

TEST_F(EditorLifecycle, ClosingDuringADragEndsTheGesture)
{
    openEditor();
    frame().mouseDown(Point{247, 60}, kLButton);
    frame().mouseMoved(Point{247, 40}, kLButton);
    // No mouse-up ever arrives, so the close itself has to send the endEdit that balances the
    // beginEdit of the press.
    editor().close();
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front(), (HostCall{"beginEdit", 12, 0.0f}));
    EXPECT_EQ(host.calls.back(), (HostCall{"endEdit", 12, 0.0f}));
}

TEST_F(EditorLifecycle, DestroyingThePluginWithTheWindowOpenClosesIt)
{
    openEditor();
    const auto bitmaps = watchBitmaps(editor());
    // Even in the middle of a drag: the half-destroyed plug-in hears nothing more.
    frame().mouseDown(Point{247, 60}, kLButton);
    frame().mouseMoved(Point{247, 40}, kLButton);
    // Counted after the drag has begun, so not even an endEdit may follow. This differs from a
    // plain close, which does send one.
    const size_t calls = host.calls.size();
    // The fixture declares the host and the artwork before the plug-in, so both are still alive
    // here and the host can be asked afterwards.
    plugin.reset();
    EXPECT_TRUE(allReleased(bitmaps));
    EXPECT_EQ(host.calls.size(), calls);
}

// The editor through the binary interface, as a host drives it.
SyntheticArtwork* adapterArtwork = nullptr;
// Stands in for the host's side of the interface: it answers the version query and returns 0 to
// everything else.
intptr_t VST_CALLBACK quietHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// Receives nothing but the host, so the artwork comes through the global adapterArtwork, which
// must be set before VstAdapter::create is called.
std::unique_ptr<SynthPlugin> makeOffscreenPlugin(HostCallbacks* host)
{
    EditorServices services = defaultEditorServices();
    services.bitmapSource = adapterArtwork->source();
    services.windowFactory = offscreenWindowFactory();
    return std::make_unique<SynthPlugin>(host, services);
}

TEST(EditorThroughTheHostInterface, OpensIdlesTakesKeysAndFailsCleanly)
{
    SyntheticArtwork art;
    adapterArtwork = &art;
    vst::AEffect* effect = VstAdapter::create(&quietHost, &makeOffscreenPlugin);
    ASSERT_NE(effect, nullptr);
    // Passes 0 for the float argument, so the calls that test odd modifiers go to the dispatcher
    // directly.
    auto dispatch = [effect](int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    };
    EXPECT_EQ(effect->flags, 273);
    vst::ERect* rect = nullptr;
    EXPECT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 720);
    EXPECT_EQ(rect->bottom - rect->top, 201);

    EXPECT_EQ(dispatch(vst::effEditOpen), 1);
    EXPECT_EQ(dispatch(vst::effEditOpen), 1);  // twice, without a close
    dispatch(vst::effEditIdle);
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 0, kKeyRight), 1);
    EXPECT_EQ(dispatch(vst::effGetProgram), 1);
    // The editor answers -1 for a key it does not use; the host sees 0.
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 'R', 0), 0);
    // Modifiers arrive as a float; a host's garbage there must not matter.
    EXPECT_EQ(effect->dispatcher(effect, vst::effEditKeyDown, 0, kKeyLeft, nullptr, -1.7e38f), 1);
    // Converting NaN or a float far outside an integer's range to that integer is undefined in
    // C++, so the modifiers need checking before any cast.
    EXPECT_EQ(effect->dispatcher(effect, vst::effEditKeyDown, 0, kKeyRight, nullptr, NAN), 1);
    dispatch(vst::effEditClose);

    // Without one of its bitmaps the window does not open, and the instrument plays on.
    art.dibs[137].clear();
    EXPECT_EQ(dispatch(vst::effEditOpen), 0);
    dispatch(vst::effEditIdle);
    // Switches processing on before the first block is asked for, as a host does.
    dispatch(vst::effMainsChanged, 0, 1);
    std::array<float, 64> left{};
    std::array<float, 64> right{};
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs, 64);
    dispatch(vst::effEditClose);
    // The effect must not be used after effClose. The global is cleared next, because art ends
    // with this test and the pointer would dangle.
    dispatch(vst::effClose);
    adapterArtwork = nullptr;
}

}  // namespace
}  // namespace gorak::testing
