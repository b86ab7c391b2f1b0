#include "gui/Win32Window.h"

#include "gui/Frame.h"
#include "gui/MouseButtons.h"
#include "gui/NativeWindow.h"

#include <windowsx.h>

namespace gorak {

namespace {

const wchar_t kWindowClassName[] = L"GorakEditorWindow";
constexpr UINT_PTR kTimerId = 1;

/// The module this code is in: the plug-in DLL, not the host's executable.
HINSTANCE ownModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

/// The kit's mouse state from a mouse message's key state. Alt is not part of it, so it is
/// read from the keyboard.
int32_t mouseState(WPARAM keyState)
{
    int32_t buttons = 0;
    if ((keyState & MK_LBUTTON) != 0)
        buttons |= kLButton;
    if ((keyState & MK_MBUTTON) != 0)
        buttons |= kMButton;
    if ((keyState & MK_RBUTTON) != 0)
        buttons |= kRButton;
    if ((keyState & MK_SHIFT) != 0)
        buttons |= kShift;
    if ((keyState & MK_CONTROL) != 0)
        buttons |= kControl;
    if (GetKeyState(VK_MENU) < 0)
        buttons |= kAlt;
    return buttons;
}

Point messagePoint(LPARAM lParam) { return Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

struct KeyName {
    WPARAM virtualKey;
    uint8_t key;
};

/// The keys that type no character, by the kit's numbers.
constexpr KeyName kKeyNames[] = {
    {VK_LEFT, kKeyLeft},     {VK_UP, kKeyUp},         {VK_RIGHT, kKeyRight}, {VK_DOWN, kKeyDown},
    {VK_ESCAPE, kKeyEscape}, {VK_RETURN, kKeyReturn}, {VK_TAB, kKeyTab},     {VK_BACK, kKeyBack},
};

uint8_t keyModifiers()
{
    uint8_t modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= kKeyModifierShift;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= kKeyModifierAlternate;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= kKeyModifierControl;
    return modifiers;
}

}  // namespace

Win32Window::Win32Window(Frame& owner) : frame(owner), instance(ownModule()) {}

std::unique_ptr<Win32Window> Win32Window::create(HWND parent, Frame& frame)
{
    if (parent == nullptr || !IsWindow(parent))
        return nullptr;
    std::unique_ptr<Win32Window> result(new Win32Window(frame));

    // Registered by the first editor window of this module; a second registration fails
    // harmlessly. The class goes when the last window closes (see the destructor), so no class
    // outlives the DLL.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Win32Window::windowProc;
    windowClass.hInstance = result->instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);

    const Rect size = frame.getViewSize();
    result->window = CreateWindowExW(0, kWindowClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                     size.width(), size.height(), parent, nullptr, result->instance, result.get());
    if (result->window == nullptr)
        return nullptr;
    result->parent = parent;
    return result;
}

Win32Window::~Win32Window()
{
    if (window != nullptr && IsWindow(window)) {
        if (timerTick)
            KillTimer(window, kTimerId);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    UnregisterClassW(kWindowClassName, instance);  // fails while other editors still use it
}

void Win32Window::present(const DrawContext& /*pixels*/, const Rect& area)
{
    const RECT changed{area.left, area.top, area.right, area.bottom};
    InvalidateRect(window, &changed, FALSE);
}

bool Win32Window::startTimer(uint32_t milliseconds, std::function<void()> tick)
{
    timerTick = std::move(tick);
    if (SetTimer(window, kTimerId, milliseconds, nullptr) != 0)
        return true;
    timerTick = nullptr;
    return false;
}

void Win32Window::paint()
{
    PAINTSTRUCT paintInfo;
    HDC dc = BeginPaint(window, &paintInfo);
    const DrawContext& pixels = frame.getContext();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixels.width();
    info.bmiHeader.biHeight = -pixels.height();  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The paint DC is clipped to the area that needs it, so the whole buffer can be given.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(pixels.width()), static_cast<DWORD>(pixels.height()), 0, 0, 0,
                      static_cast<UINT>(pixels.height()), pixels.row(0), &info, DIB_RGB_COLORS);
    EndPaint(window, &paintInfo);
}

LRESULT CALLBACK Win32Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->window != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->onMessage(message, wParam, lParam);
}

LRESULT Win32Window::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // every pixel is painted from the buffer
    case WM_TIMER:
        if (wParam == kTimerId && timerTick) {
            // The tick may close the editor, and this window with it: a copy runs.
            const std::function<void()> tick = timerTick;
            tick();
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The host may not pass keys on to the editor: a click gives the editor's window the
        // keyboard.
        SetFocus(window);
        SetCapture(window);
        frame.mouseDown(messagePoint(lParam), mouseState(wParam));
        if (!frame.isTracking() && (wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0)
            ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE:
        frame.mouseMoved(messagePoint(lParam), mouseState(wParam));
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        frame.mouseUp(messagePoint(lParam), mouseState(wParam));
        if ((wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0)
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse in the middle of a drag: the drag ends here.
        if (frame.isTracking() && reinterpret_cast<HWND>(lParam) != window) {
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(window, &cursor);
            frame.mouseUp(Point{cursor.x, cursor.y}, mouseState(0));
        }
        return 0;
    case WM_MOUSEWHEEL: {
        POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen coordinates
        ScreenToClient(window, &where);
        const float distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
        frame.mouseWheel(Point{where.x, where.y}, distance, mouseState(GET_KEYSTATE_WPARAM(wParam)));
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;  // also inside a host's dialog
    case WM_KEYDOWN:
        return keyDown(wParam, lParam);
    case WM_KEYUP:
        // The release follows its press: to the host when the press went there.
        if (wParam < usedKeys.size() && usedKeys[wParam])
            usedKeys[wParam] = false;
        else
            passToHost(message, wParam, lParam);
        return 0;
    case WM_CHAR:
        // A character whose key press came without it (keyDown takes the ones that follow it).
        if (!frame.keyDown(KeyStroke{static_cast<int32_t>(wParam), 0, keyModifiers()}))
            passToHost(message, wParam, lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT Win32Window::keyDown(WPARAM virtualKey, LPARAM keyData)
{
    KeyStroke key{0, 0, keyModifiers()};
    for (const KeyName& name : kKeyNames) {
        if (virtualKey == name.virtualKey)
            key.virtualKey = name.key;
    }
    // The host's message loop has already queued the character this key types, if any: it
    // decides together with the key whether the editor uses the press.
    MSG typed{};
    const bool hasCharacter = key.virtualKey == 0 && PeekMessageW(&typed, window, WM_CHAR, WM_CHAR, PM_REMOVE);
    if (hasCharacter)
        key.character = static_cast<int32_t>(typed.wParam);
    const bool used = frame.keyDown(key);
    if (virtualKey < usedKeys.size())
        usedKeys[virtualKey] = used;
    if (!used) {
        passToHost(WM_KEYDOWN, virtualKey, keyData);
        if (hasCharacter)
            passToHost(WM_CHAR, typed.wParam, typed.lParam);
    }
    return 0;
}

void Win32Window::passToHost(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (parent != nullptr && IsWindow(parent))
        PostMessageW(parent, message, wParam, lParam);
}

std::unique_ptr<PlatformWindow> createNativeWindow(void* parentWindow, Frame& frame)
{
    return Win32Window::create(static_cast<HWND>(parentWindow), frame);
}

}  // namespace gorak
