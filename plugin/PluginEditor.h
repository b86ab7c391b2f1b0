#pragma once
// The editor as the plug-in object sees it: a window the host opens, idles, feeds keys to and
// closes. The editor owns its window; the plug-in object owns the editor.

#include <cstdint>

namespace gorak {

class PluginBase;

struct EditorRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

/// A key the host passes to the editor; virtualKey uses the host interface's key numbers.
struct KeyCode {
    int32_t character;
    uint8_t virtualKey;
    uint8_t modifiers;
};

enum VirtualKey : uint8_t {
    kVirtualKeyLeft = 11,
    kVirtualKeyUp = 12,
    kVirtualKeyRight = 13,
    kVirtualKeyDown = 14,
};

class PluginEditor {
public:
    explicit PluginEditor(PluginBase* owner) : plugin(owner) {}
    virtual ~PluginEditor() = default;
    PluginEditor(const PluginEditor&) = delete;
    PluginEditor& operator=(const PluginEditor&) = delete;

    /// Points rect at the editor's own rectangle; false when it has none.
    virtual bool getRect(EditorRect** rect)
    {
        *rect = &editorRect;
        return true;
    }
    /// Builds the window inside the host's parent window (an HWND, or an X11 Window id).
    virtual bool open(void* parentWindow)
    {
        systemWindow = parentWindow;
        return true;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    /// 1 when the key was used, -1 when not.
    virtual int32_t onKeyDown(const KeyCode& /*key*/) { return -1; }
    /// Called by the plug-in object each time a parameter is set, from any thread.
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}

protected:
    PluginBase* plugin;
    void* systemWindow = nullptr;
    EditorRect editorRect{};
};

}  // namespace gorak
