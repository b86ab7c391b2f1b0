// The editor in a real X11 window: opened into a parent window through the plug-in's editor
// interface, driven with real (XTest) mouse events, and read back from the server. Needs a
// display (ctest runs these under xvfb-run); without one they are skipped.

#include "editor/LevelMeter.h"
#include "tests/editor/EditorFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace gorak::testing {
namespace {

class X11EditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "the display cannot be opened";
        const int screen = DefaultScreen(display);
        parent = XCreateSimpleWindow(display, RootWindow(display, screen), 50, 100, 800, 260, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        XMapWindow(display, parent);
        XSync(display, False);

        EditorServices services = defaultEditorServices();  // the native window
        services.bitmapSource = artwork.source();
        plugin = std::make_unique<SynthPlugin>(&host, services);
        EditorServices offscreen = services;
        offscreen.windowFactory = offscreenWindowFactory();
        reference = std::make_unique<SynthPlugin>(&host, offscreen);
    }

    void TearDown() override
    {
        plugin.reset();
        if (display != nullptr) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    SynthEditor& editor() { return *plugin->getSynthEditor(); }

    /// Idles like a host, every 20 ms, so the window gets its events.
    void idleFor(int times)
    {
        for (int i = 0; i < times; ++i) {
            editor().idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    Window editorWindow()
    {
        Window root = 0;
        Window parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &parentOfParent, &children, &count);
        const Window child = count == 1 ? children[0] : 0;
        if (children != nullptr)
            XFree(children);
        return child;
    }

    /// The window's pixels as the server has them, compared with the offscreen render of an editor
    /// with the same values.
    ::testing::AssertionResult showsTheOffscreenPicture()
    {
        const Window child = editorWindow();
        if (child == 0)
            return ::testing::AssertionFailure() << "the editor made no child window";
        for (int32_t i = 0; i < kNumParameters; ++i)
            reference->setParameter(i, plugin->getParameter(i));
        SynthEditor& offscreen = *reference->getSynthEditor();
        offscreen.idle();
        const DrawContext& expected = offscreen.getFrame()->getContext();
        XImage* image = XGetImage(display, child, 0, 0, kEditorWidth, kEditorHeight, AllPlanes, ZPixmap);
        if (image == nullptr)
            return ::testing::AssertionFailure() << "XGetImage failed";
        int differences = 0;
        int firstH = -1;
        int firstV = -1;
        for (int32_t v = 0; v < kEditorHeight; ++v) {
            for (int32_t h = 0; h < kEditorWidth; ++h) {
                if ((XGetPixel(image, h, v) & 0xFFFFFFu) != expected.pixel(h, v)) {
                    if (differences++ == 0) {
                        firstH = h;
                        firstV = v;
                    }
                }
            }
        }
        XDestroyImage(image);
        if (differences != 0)
            return ::testing::AssertionFailure() << differences << " pixels differ, the first at " << firstH << "," << firstV;
        return ::testing::AssertionSuccess();
    }

    /// A point of the editor window in root-window coordinates, for XTest.
    Point onScreen(Point where)
    {
        int x = 0;
        int y = 0;
        Window unused = 0;
        XTranslateCoordinates(display, editorWindow(), DefaultRootWindow(display), where.h, where.v, &x, &y, &unused);
        return {x, y};
    }

    void moveMouse(Point where)
    {
        const Point root = onScreen(where);
        XTestFakeMotionEvent(display, DefaultScreen(display), root.h, root.v, CurrentTime);
        XSync(display, False);
        idleFor(2);
    }

    void button(unsigned int number, bool press)
    {
        XTestFakeButtonEvent(display, number, press ? True : False, CurrentTime);
        XSync(display, False);
        idleFor(2);
    }

    /// A real key press and release on the keyboard, with Shift held when asked.
    void typeKey(KeySym symbol, bool shift = false)
    {
        const ::KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
        const ::KeyCode code = XKeysymToKeycode(display, symbol);
        if (shift)
            XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
        XSync(display, False);
        idleFor(2);
    }

    /// The key symbols of the key presses that reached the parent (the host's window) since the
    /// last call, Shift itself left out.
    std::vector<KeySym> keysAtParent()
    {
        XSync(display, False);
        std::vector<KeySym> keys;
        XEvent event;
        while (XCheckTypedWindowEvent(display, parent, KeyPress, &event)) {
            const KeySym symbol = XLookupKeysym(&event.xkey, 0);
            if (symbol != XK_Shift_L)
                keys.push_back(symbol);
        }
        while (XCheckTypedWindowEvent(display, parent, KeyRelease, &event)) {
        }
        return keys;
    }

    StubHost host;
    SyntheticArtwork artwork;
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<SynthPlugin> plugin;
    std::unique_ptr<SynthPlugin> reference;
    int ignored = 0;
};

TEST_F(X11EditorWindow, ShowsTheSamePictureAsTheOffscreenRender)
{
    plugin->setProgram(11);
    ASSERT_TRUE(editor().open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent))));
    ASSERT_TRUE(reference->getSynthEditor()->open(nullptr));
    idleFor(5);
    EXPECT_TRUE(showsTheOffscreenPicture());

    // Values that change while it is open reach the screen at the next idle.
    plugin->setParameter(12, 1.0f);
    plugin->setParameter(20, 0.5f);
    idleFor(2);
    EXPECT_TRUE(showsTheOffscreenPicture());
}

TEST_F(X11EditorWindow, RealMouseEventsDragClickAndTurnTheWheel)
{
    if (!XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored))
        GTEST_SKIP() << "no XTest";
    plugin->setParameter(12, 0.2f);
    plugin->setParameter(20, 0.0f);
    ASSERT_TRUE(editor().open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent))));
    ASSERT_TRUE(reference->getSynthEditor()->open(nullptr));
    idleFor(3);

    moveMouse(Point{247, 60});
    button(1, true);
    moveMouse(Point{247, 10});
    moveMouse(Point{297, 10});  // 50 up and 50 right of the press, then
    moveMouse(Point{297, -40});  // 50 more up, outside the window: the drag goes on
    button(1, false);
    EXPECT_NEAR(plugin->getParameter(12), 0.95f, 1e-5f);
    EXPECT_EQ(host.callsNamed("beginEdit").size(), 1u);
    EXPECT_EQ(host.callsNamed("endEdit").size(), 1u);

    moveMouse(Point{188, 55});
    button(1, true);
    button(1, false);
    EXPECT_EQ(plugin->getParameter(20), 0.5f);

    moveMouse(Point{247, 60});
    button(5, true);  // the wheel, towards the user
    button(5, false);
    EXPECT_NEAR(plugin->getParameter(12), 0.85f, 1e-5f);

    idleFor(2);
    EXPECT_TRUE(showsTheOffscreenPicture());
}

TEST_F(X11EditorWindow, AClickGivesTheEditorTheKeyboardAndUnusedKeysGoToTheHostWindow)
{
    if (!XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored))
        GTEST_SKIP() << "no XTest";
    XSelectInput(display, parent, KeyPressMask | KeyReleaseMask);
    // The keyboard starts with the host's window, as a host that keeps the keys has it.
    XSetInputFocus(display, parent, RevertToPointerRoot, CurrentTime);
    ASSERT_TRUE(editor().open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent))));
    idleFor(3);
    moveMouse(Point{303, 104});  // the panel between the sections: no control there
    button(1, true);
    button(1, false);
    // With the pointer over the host's window next to the editor, the keys go where the focus is.
    moveMouse(Point{760, 100});
    keysAtParent();

    struct Case {
        KeySym symbol;
        bool shift;
        int32_t programAfter;
        bool toHost;
    };
    const Case cases[] = {
        {XK_Right, false, 1, false}, {XK_Down, false, 2, false},  {XK_Left, false, 1, false},
        {XK_Up, false, 0, false},    {XK_Left, false, 63, false}, {XK_Right, false, 0, false},
        {XK_KP_Right, false, 1, false}, {XK_x, false, 1, true},   {XK_r, true, 1, true},
        {XK_Escape, false, 1, true}, {XK_space, false, 1, true},
    };
    for (const Case& c : cases) {
        const size_t updatesBefore = host.callsNamed("updateDisplay").size();
        typeKey(c.symbol, c.shift);
        const std::vector<KeySym> atHost = keysAtParent();
        EXPECT_EQ(plugin->getProgram(), c.programAfter) << XKeysymToString(c.symbol);
        EXPECT_EQ(atHost.size(), c.toHost ? 1u : 0u) << XKeysymToString(c.symbol);
        if (c.toHost && atHost.size() == 1u) {
            EXPECT_EQ(atHost[0], c.symbol);
        }
        EXPECT_EQ(host.callsNamed("updateDisplay").size(), updatesBefore + (c.toHost ? 0u : 1u))
            << XKeysymToString(c.symbol);
    }
    // Nothing so far was a random patch (Shift+R is not "r"): the program keeps its factory name.
    const std::string factoryName = FactoryBank[1].name;
    EXPECT_EQ(std::string(plugin->currentProgramName().data()), factoryName);

    // "r" rolls a random patch: new values, a new name, and the key stays with the editor.
    const float cutoffBefore = plugin->getParameter(12);
    typeKey(XK_r);
    EXPECT_TRUE(keysAtParent().empty());
    EXPECT_NE(std::string(plugin->currentProgramName().data()), factoryName);
    EXPECT_NE(plugin->getParameter(12), cutoffBefore);

    // A host that passes keys on still gets exactly one step per key.
    const gorak::KeyStroke forwarded{0, kKeyRight, 0};
    EXPECT_EQ(editor().onKeyDown(forwarded), 1);
    EXPECT_EQ(plugin->getProgram(), 2);
}

TEST_F(X11EditorWindow, OpeningIntoAWindowThatIsGoneFailsCleanly)
{
    const Window gone = XCreateSimpleWindow(display, parent, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    EXPECT_FALSE(editor().open(reinterpret_cast<void*>(static_cast<uintptr_t>(gone))));
    EXPECT_FALSE(editor().open(nullptr));
    // And the host destroying its window before closing the editor is survived too.
    ASSERT_TRUE(editor().open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent))));
    idleFor(2);
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    idleFor(2);
    editor().close();
}

/// Not a pass/fail test: prints the CPU time of ten seconds of idling with nothing changing.
/// Run with --gtest_also_run_disabled_tests --gtest_filter='X11*IdleCpu*' under xvfb-run.
TEST_F(X11EditorWindow, DISABLED_IdleCpuTimeOfTenSeconds)
{
    ASSERT_TRUE(editor().open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent))));
    idleFor(5);
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    const auto wallStart = std::chrono::steady_clock::now();
    int idles = 0;
    while (std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(10)) {
        editor().idle();
        ++idles;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const double cpu = static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    std::printf("%d idles in 10 s took %.4f s of CPU (%.3f%% of one core, %.1f us per idle)\n", idles, cpu,
                cpu * 10.0, cpu * 1e6 / idles);
}

}  // namespace
}  // namespace gorak::testing
