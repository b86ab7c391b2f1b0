/*
 * Makes a visible top-level window for the editor to live in and posts mouse and key messages to
 * its child. Each send looks the child up again, so no handle outlives an editor that has closed.
 * Posting only queues a message: it reaches the child's window procedure once the thread that owns
 * the child runs a message loop, such as pump(). A caller that sends without pumping therefore
 * sees no reaction yet.
 */
#include "tests/fuzz/ParentWindow.h"

#include <windows.h>

namespace gorak::fuzz {

namespace {

constexpr const char* kWindowClass = "GorakFuzzHostWindow";

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Builds the button and key flags that go with a mouse message. Windows has no MK_ flag for Alt,
// so kModifierAlt is dropped. Example: held 5 (left and right) with Shift gives MK_LBUTTON |
// MK_RBUTTON | MK_SHIFT, which is 7.
WPARAM keyState(int32_t held, int32_t modifiers)
{
    WPARAM state = 0;
    if ((held & 1) != 0)
        state |= MK_LBUTTON;
    if ((held & 2) != 0)
        state |= MK_MBUTTON;
    if ((held & 4) != 0)
        state |= MK_RBUTTON;
    if ((modifiers & kModifierShift) != 0)
        state |= MK_SHIFT;
    if ((modifiers & kModifierControl) != 0)
        state |= MK_CONTROL;
    return state;
}

class ParentWindowWin32 final : public ParentWindow {
public:
    explicit ParentWindowWin32(HWND parent) : window(parent) {}
    // Destroying the parent also destroys child windows still in it; Windows allows this only on
    // the thread that created the window.
    ~ParentWindowWin32() override { DestroyWindow(window); }

    void* handle() const override { return window; }
    intptr_t displayValue() const override { return 0; }

    bool send(const MouseEvent& event) override
    {
        HWND child = GetWindow(window, GW_CHILD);  // the top of the children's order: the newest
        if (child == nullptr)
            return false;
        const int32_t bit = 1 << (event.button - 1);
        switch (event.kind) {
        case MouseEvent::kPress: {
            static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
            // Windows reports the buttons as they are after the event, so a press adds its own bit
            // to held and a release takes it away. The button must be 1 to 3, as it indexes the
            // table.
            PostMessageA(child, kDown[event.button - 1], keyState(event.held | bit, event.modifiers),
                         MAKELPARAM(event.h, event.v));
            break;
        }
        case MouseEvent::kRelease: {
            static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
            PostMessageA(child, kUp[event.button - 1], keyState(event.held & ~bit, event.modifiers),
                         MAKELPARAM(event.h, event.v));
            break;
        }
        case MouseEvent::kMove:
            PostMessageA(child, WM_MOUSEMOVE, keyState(event.held, event.modifiers), MAKELPARAM(event.h, event.v));
            break;
        case MouseEvent::kWheel: {
            // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates.
            POINT where{event.h, event.v};
            ClientToScreen(child, &where);
            // The signed delta travels in the high word of wParam: one notch towards the user,
            // -120, becomes 0xFF88.
            const auto delta = static_cast<WORD>(static_cast<SHORT>(event.button > 0 ? WHEEL_DELTA : -WHEEL_DELTA));
            PostMessageA(child, WM_MOUSEWHEEL,
                         MAKEWPARAM(static_cast<WORD>(keyState(event.held, event.modifiers)), delta),
                         MAKELPARAM(where.x, where.y));
            break;
        }
        }
        return true;
    }

    bool sendKey(WindowKey key) override
    {
        HWND child = GetWindow(window, GW_CHILD);
        if (child == nullptr)
            return false;
        // Both tables follow the order of WindowKey. The two R entries share a virtual key and
        // differ only in the character; 0 means the key types none.
        static constexpr WPARAM kVirtualKeys[] = {'R', 'R', VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'A', VK_ESCAPE, VK_SPACE};
        static constexpr WPARAM kCharacters[] = {'r', 'R', 0, 0, 0, 0, 'a', 0x1B, ' '};
        const auto k = static_cast<size_t>(key);
        // As the host's message loop would deliver them: the key, the character it types, the release.
        PostMessageA(child, WM_KEYDOWN, kVirtualKeys[k], 1);
        if (kCharacters[k] != 0)
            PostMessageA(child, WM_CHAR, kCharacters[k], 1);
        // Bits 30 and 31 say that the key was down and is now released; the low word is a repeat
        // count of 1.
        PostMessageA(child, WM_KEYUP, kVirtualKeys[k], static_cast<LPARAM>(0xC0000001u));
        return true;
    }

    void pump() override
    {
        // No TranslateMessage: sendKey posts the characters itself, so none comes twice.
        MSG message;
        // The null window filter takes messages for every window of this thread, the editor's
        // child included.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }

private:
    HWND window;
};

}  // namespace

std::unique_ptr<ParentWindow> ParentWindow::create()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // The result is not checked: on a second call the class already exists, and the window is
    // created from that one.
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, kWindowClass, "gorak-fuzz-replay", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                                  300, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return nullptr;
    return std::make_unique<ParentWindowWin32>(window);
}

}  // namespace gorak::fuzz
