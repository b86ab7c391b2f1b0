/*
 * Shows an editor's parent window on Win32, feeds it input and reads its pixels back. create sizes
 * the frame around the wanted client area and passes the HWND to a HostWindowWin32, which destroys
 * it at the end. pumpEvents dispatches messages to windowProcedure, which finds the object's key
 * list through the window's user data. Clicks are posted straight to a window, while keys enter
 * through SendInput as keyboard input; neither has an effect until messages are fetched.
 */
#include "tools/host/HostWindow.h"

#include <windows.h>

namespace gorak::host {

namespace {

constexpr const char* kWindowClass = "GorakHostEditorWindow";

/// The same colour as the X11 host window's: where the editor does not draw, both show it.
constexpr COLORREF kBackgroundColour = RGB(0x30, 0x30, 0x30);

struct KeyName {
    const char* name;
    WORD virtualKey;
};

constexpr KeyName kKeyNames[] = {
    {"left", VK_LEFT}, {"right", VK_RIGHT}, {"up", VK_UP}, {"down", VK_DOWN},
    {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB}, {"back", VK_BACK},
};

// Gives a pressed key the name typeKey takes for it. MapVirtualKeyA reports letters as capitals,
// so 'A' is turned into "a"; space, dead keys and keys without a character become "?".
std::string keyName(WPARAM virtualKey)
{
    for (const KeyName& name : kKeyNames) {
        if (virtualKey == name.virtualKey)
            return name.name;
    }
    const UINT character = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR);
    if (character >= 'A' && character <= 'Z')
        return std::string(1, static_cast<char>(character - 'A' + 'a'));
    return character > ' ' && character < 127 ? std::string(1, static_cast<char>(character)) : "?";
}

/// The keys pressed in the host window, kept in the window's own list (its user data).
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        // The pointer is null while CreateWindowExA runs and again once the destructor has begun;
        // a key arriving then is dropped.
        if (auto* keys = reinterpret_cast<std::vector<std::string>*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            keys->push_back(keyName(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class HostWindowWin32 final : public HostWindow {
public:
    HostWindowWin32(HWND hostWindow, int32_t clientWidth, int32_t clientHeight)
        : window(hostWindow), width(clientWidth), height(clientHeight)
    {
        // The window now holds the address of this object's list, so the object must not move
        // while the window exists.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&receivedKeys));
    }

    ~HostWindowWin32() override
    {
        // Cleared first, because DestroyWindow still sends messages to windowProcedure.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }

    void* parentHandle() const override { return window; }
    intptr_t displayHandle() const override { return 0; }

    void pumpEvents() override
    {
        MSG message;
        // The null window takes messages for all windows of this thread, the editor's children
        // included. PeekMessageA does not wait, so the loop ends when the queue is empty.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Posts the WM_CHAR that goes with a key press; without it a text field would get no
            // characters.
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    bool pressButton(int32_t x, int32_t y, std::string& error) override
    {
        return postButton(x, y, WM_LBUTTONDOWN, MK_LBUTTON, error);
    }

    bool releaseButton(int32_t x, int32_t y, std::string& error) override
    {
        return postButton(x, y, WM_LBUTTONUP, 0, error);
    }

    bool capture(Screenshot& screenshot, std::string& error) override
    {
        HDC windowDc = GetDC(window);
        HDC memoryDc = CreateCompatibleDC(windowDc);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // rows from the top
        info.bmiHeader.biPlanes = 1;
        // With 4 bytes a pixel no row needs padding, so a single pointer can run through the whole
        // image below.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bool ok = bitmap != nullptr && bits != nullptr;
        if (ok) {
            HGDIOBJ previous = SelectObject(memoryDc, bitmap);
            ok = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
            // GDI may hold drawing calls back in a batch; this completes the copy before bits is
            // read.
            GdiFlush();
            // A bitmap cannot be deleted while it is selected into a device context.
            SelectObject(memoryDc, previous);
        }
        if (ok) {
            screenshot.width = width;
            screenshot.height = height;
            screenshot.rgb.resize(static_cast<size_t>(width) * height * 3);
            const auto* pixel = static_cast<const uint8_t*>(bits);
            uint8_t* out = screenshot.rgb.data();
            // Each pixel lies in memory as blue, green, red and an unused byte, so the bytes 30 20
            // 10 00 are stored as 10 20 30.
            for (int32_t i = 0; i < width * height; ++i, pixel += 4) {
                *out++ = pixel[2];
                *out++ = pixel[1];
                *out++ = pixel[0];
            }
        } else {
            error = "BitBlt from the window failed";
        }
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        DeleteDC(memoryDc);
        ReleaseDC(window, windowDc);
        return ok;
    }

    bool typeKey(const std::string& key, std::string& error) override
    {
        WORD virtualKey = 0;
        bool shift = false;
        for (const KeyName& name : kKeyNames) {
            if (key == name.name)
                virtualKey = name.virtualKey;
        }
        if (virtualKey == 0 && key.size() == 1) {
            // The low byte is the key and bit 0x100 means Shift: on a US layout "A" gives 0x141,
            // that is key 0x41 with Shift. The result -1 means that no key types the character.
            const SHORT scan = VkKeyScanA(key[0]);
            if (scan != -1) {
                virtualKey = static_cast<WORD>(scan & 0xFF);
                shift = (scan & 0x100) != 0;
            }
        }
        if (virtualKey == 0) {
            error = "no key on the keyboard types " + key;
            return false;
        }
        // Room for the longest sequence: Shift down, key down, key up, Shift up. One SendInput
        // call sends them all, so no other input can fall between them.
        INPUT inputs[4]{};
        UINT count = 0;
        const auto add = [&](WORD code, bool release) {
            inputs[count].type = INPUT_KEYBOARD;
            inputs[count].ki.wVk = code;
            inputs[count].ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
            ++count;
        };
        if (shift)
            add(VK_SHIFT, false);
        add(virtualKey, false);
        add(virtualKey, true);
        if (shift)
            add(VK_SHIFT, true);
        if (SendInput(count, inputs, sizeof(INPUT)) != count) {
            error = "SendInput failed";
            return false;
        }
        return true;
    }

private:
    HWND window;
    int32_t width;
    int32_t height;

    /// The deepest child window under the point receives the message, as a real click would.
    bool postButton(int32_t x, int32_t y, UINT message, WPARAM keys, std::string& error)
    {
        HWND target = window;
        POINT point{x, y};
        for (;;) {
            // The point must be relative to target here. The result is target itself when no child
            // lies there and null when the point is outside, and both end the descent.
            HWND child = ChildWindowFromPointEx(target, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
            if (child == nullptr || child == target)
                break;
            // For a child at 20, 10 in target, the point 50, 30 becomes 30, 20, which is also what
            // the message has to carry.
            MapWindowPoints(target, child, &point, 1);
            target = child;
        }
        // Posting returns before the click is handled, so messages must be pumped before its
        // effect can be seen.
        if (!PostMessageA(target, message, keys, MAKELPARAM(point.x, point.y))) {
            error = "PostMessage failed";
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::create(int32_t width, int32_t height, std::string& error)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    windowClass.hbrBackground = CreateSolidBrush(kBackgroundColour);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, width, height};
    // Moves the edges outwards, so left and top become negative and the outer size is the
    // difference of the edges, not right and bottom alone.
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExA(0, kWindowClass, "gorak-host editor", style, 0, 0, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        error = "cannot create a window (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    // Has the first WM_PAINT handled now instead of at the next pumpEvents.
    UpdateWindow(window);
    return std::make_unique<HostWindowWin32>(window, width, height);
}

}  // namespace gorak::host
