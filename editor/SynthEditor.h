#pragma once
// Gorak's window: a 720 x 201 bitmap panel with a control for 58 of the parameters, two output
// meters and an about picture. Controls report the user's changes as automated parameter
// changes; parameter changes from anywhere else move the controls; the arrow keys step through
// the programs and "r" rolls a random patch. It reaches the plug-in only through its
// EditorController; a format opens, idles, feeds keys to and closes the window, and calls
// setParameter and setMeter.
//
// Threads. open, close, idle, the keys and the mouse run on the host's user-interface thread,
// which alone touches the frame and the controls. setParameter and setMeter may come from any
// thread (the audio thread, an automation thread) at any time, also while the window opens or
// closes: they only store into fixed atomic slots that live as long as the editor, and the
// user-interface thread moves the slots into the controls at idle and at the end of open.

#include "editor/ControlLayout.h"
#include "editor/EditorController.h"
#include "editor/RandomSource.h"
#include "gui/Bitmap.h"
#include "gui/Control.h"
#include "gui/Frame.h"
#include "gui/KeyStroke.h"
#include "gui/PlatformWindow.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gorak {

class LevelMeter;

/// The bytes of bitmap resource id (128 to 144); {nullptr, 0} when there is none.
using BitmapSource = std::function<DibBytes(int32_t id)>;

/// What the editor takes from its surroundings; tests replace each part.
struct EditorServices {
    BitmapSource bitmapSource;     // default: the plug-in's bitmap resources
    WindowFactory windowFactory;   // default: a child window of the host's window
    RandomFunction random;         // default: a RandomSource of the editor's own
};

/// The services a plug-in runs with.
EditorServices defaultEditorServices();

class SynthEditor : public ControlListener, public FrameOwner {
public:
    /// Cheap: no window, no display, no file until open.
    explicit SynthEditor(EditorController& controller, EditorServices services = defaultEditorServices());
    ~SynthEditor() override;
    SynthEditor(const SynthEditor&) = delete;
    SynthEditor& operator=(const SynthEditor&) = delete;

    /// Builds the window inside the host's parent window (an HWND, or an X11 Window id); false
    /// (and nothing left behind) when a bitmap is missing or cannot be decoded, the window cannot
    /// be made or memory is short. An editor that is already open is closed first.
    bool open(void* parentWindow);
    void close();
    /// Moves the latest parameter and meter values into the controls, handles the window's input
    /// and redraws what changed.
    void idle();
    /// A key the host passes on: 1 when it was used, -1 when not.
    int32_t onKeyDown(const KeyStroke& key);
    /// Any thread: a value set elsewhere (the host, a program change) moves its control.
    void setParameter(int32_t index, float value);
    /// Any thread: index 0 the left meter, 1 the right; -1 (the activity signal) is ignored.
    void setMeter(int32_t index, float value);

    void valueChanged(Control* control) override;
    void beginEdit(int32_t tag) override;
    void endEdit(int32_t tag) override;
    /// A key pressed in the editor's own window, for hosts that do not pass keys on: handled as
    /// the host's key requests are.
    bool keyPressed(const KeyStroke& key) override;

    /// Gives all 62 parameters random values and the current program a random name.
    void randomPatch();

    bool isOpen() const { return windowOpen.load(std::memory_order_acquire); }
    // The window's parts while it is open, for tests and the host tool.
    Frame* getFrame() const { return frame.get(); }
    Control* getParamControl(int32_t index) const;
    LevelMeter* getMeter(int32_t index) const;
    Control* getAboutBox() const { return aboutBox; }
    const BitmapPtr& getBitmap(int32_t id) const;

private:
    bool build(void* parentWindow);
    /// Destroys the frames closed while they handled input, once none of their handlers runs.
    void releaseRetiredFrames();
    bool loadBitmaps();
    void createControls();
    void applyPendingValues();

    EditorController& controller;
    EditorServices services;

    // User-interface thread only.
    std::unique_ptr<Frame> frame;
    // Windows the host closed from inside a callback that one of their controls made.
    std::vector<std::unique_ptr<Frame>> retiredFrames;
    std::array<Control*, kNumParameters> paramControls{};
    std::array<LevelMeter*, 2> meters{};
    Control* aboutBox = nullptr;
    std::array<BitmapPtr, kBitmapCount> bitmaps{};

    // Written from any thread, read by the user-interface thread.
    std::array<std::atomic<float>, kNumParameters> pendingValues{};
    std::atomic<uint64_t> pendingMask{0};  // bit i: pendingValues[i] changed
    std::array<std::atomic<float>, 2> meterLevels{};
    std::atomic<bool> windowOpen{false};
    // Set while the plug-in object destroys the editor: a drag still in progress then ends
    // without reaching the plug-in, which is already half gone.
    bool detached = false;
};

}  // namespace gorak
