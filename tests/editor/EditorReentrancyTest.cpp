// Hosts answer the editor's callbacks with calls of their own: they close the editor from inside
// the automate, beginEdit or endEdit that a knob drag, a switch click or a wheel turn makes, open
// it again, or idle it. The control and its frame are then still in the middle of handling the
// gesture; none of it may touch what the close destroyed.

#include "tests/editor/EditorFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gorak::testing {
namespace {

constexpr Point kCutoffKnob{247, 60};   // CUTOFF12
constexpr Point kPulseWidthMode{188, 55};  // PWM1_MODE, a three-state switch

struct Gesture {
    const char* name;
    std::function<void(Frame&)> perform;
    std::vector<const char*> callbacks;  // what it calls on the host, in order
};

std::vector<Gesture> gestures()
{
    return {
        {"knob drag",
         [](Frame& f) {
             f.mouseDown(kCutoffKnob, kLButton);
             f.mouseMoved(Point{kCutoffKnob.h, kCutoffKnob.v - 20}, kLButton);
             f.mouseMoved(Point{kCutoffKnob.h, kCutoffKnob.v - 30}, kLButton);
             f.mouseUp(Point{kCutoffKnob.h, kCutoffKnob.v - 30}, 0);
         },
         {"beginEdit", "automate", "endEdit"}},
        {"knob Ctrl+click", [](Frame& f) { f.mouseDown(kCutoffKnob, kLButton | kControl); }, {"automate"}},
        {"switch click",
         [](Frame& f) {
             f.mouseDown(kPulseWidthMode, kLButton);
             f.mouseUp(kPulseWidthMode, 0);
         },
         {"beginEdit", "automate", "endEdit"}},
        {"wheel turn", [](Frame& f) { f.mouseWheel(kCutoffKnob, 1.0f, 0); }, {"beginEdit", "automate", "endEdit"}},
    };
}

std::vector<std::weak_ptr<Bitmap>> watchBitmaps(const SynthEditor& editor)
{
    std::vector<std::weak_ptr<Bitmap>> watched;
    for (int32_t i = 0; i < kBitmapCount; ++i)
        watched.push_back(editor.getBitmap(kFirstBitmapId + i));
    return watched;
}

bool allReleased(const std::vector<std::weak_ptr<Bitmap>>& watched)
{
    for (const auto& bitmap : watched) {
        if (!bitmap.expired())
            return false;
    }
    return true;
}

class EditorReentrancy : public EditorFixture {
protected:
    /// Plays the gesture; the host answers the first callback named trigger with answer.
    void playAnswering(const Gesture& gesture, const std::string& trigger, std::function<void()> answer)
    {
        openEditor();
        plugin->setParameter(CUTOFF12, 0.2f);
        editor().idle();
        host.calls.clear();
        bool answered = false;
        host.onCall = [&](const HostCall& call) {
            if (!answered && call.name == trigger) {
                answered = true;
                answeredAt = host.calls.size();
                answer();
            }
        };
        // The frame the gesture started on: the host may close the editor under it.
        Frame* started = editor().getFrame();
        gesture.perform(*started);
        host.onCall = nullptr;
        ASSERT_TRUE(answered) << gesture.name << " never called " << trigger;
    }

    int count(const char* name) const { return static_cast<int>(host.callsNamed(name).size()); }
    bool automatedAfterTheAnswer() const
    {
        for (size_t i = answeredAt; i < host.calls.size(); ++i) {
            if (host.calls[i].name == "automate")
                return true;
        }
        return false;
    }

    size_t answeredAt = 0;
};

TEST_F(EditorReentrancy, ClosingFromInsideAGestureCallbackIsSafeAndEndsTheGesture)
{
    for (const Gesture& gesture : gestures()) {
        for (const char* trigger : gesture.callbacks) {
            SCOPED_TRACE(std::string(gesture.name) + ", closed in " + trigger);
            std::vector<std::weak_ptr<Bitmap>> bitmaps;
            playAnswering(gesture, trigger, [&] {
                bitmaps = watchBitmaps(editor());
                editor().close();
            });
            EXPECT_FALSE(editor().isOpen());
            EXPECT_EQ(editor().getFrame(), nullptr);
            EXPECT_FALSE(automatedAfterTheAnswer()) << "a closed window reports no more values";
            editor().idle();  // the window goes once the gesture's handler has returned
            EXPECT_TRUE(allReleased(bitmaps));
            EXPECT_EQ(count("beginEdit"), count("endEdit")) << "every gesture that began ends";
        }
    }
}

TEST_F(EditorReentrancy, ReopeningFromInsideAGestureCallbackGivesAWorkingWindow)
{
    for (const Gesture& gesture : gestures()) {
        for (const char* trigger : gesture.callbacks) {
            SCOPED_TRACE(std::string(gesture.name) + ", reopened in " + trigger);
            playAnswering(gesture, trigger, [&] {
                editor().close();
                ASSERT_TRUE(editor().open(nullptr));
            });
            EXPECT_TRUE(editor().isOpen());
            editor().idle();
            EXPECT_EQ(count("beginEdit"), count("endEdit"));
            // The new window takes clicks like any other.
            host.calls.clear();
            frame().mouseDown(kPulseWidthMode, kLButton);
            frame().mouseUp(kPulseWidthMode, 0);
            EXPECT_EQ(count("automate"), 1);
            editor().close();
        }
    }
}

TEST_F(EditorReentrancy, IdlingFromInsideAGestureCallbackDeliversNothingIntoTheHandler)
{
    for (const Gesture& gesture : gestures()) {
        for (const char* trigger : gesture.callbacks) {
            SCOPED_TRACE(std::string(gesture.name) + ", idled in " + trigger);
            Frame* handling = nullptr;
            playAnswering(gesture, trigger, [&] {
                handling = editor().getFrame();
                EXPECT_TRUE(handling->isHandlingInput());
                editor().idle();
            });
            EXPECT_EQ(editor().getFrame(), handling) << "idle keeps the window";
            EXPECT_FALSE(handling->isHandlingInput());
            EXPECT_EQ(count("beginEdit"), count("endEdit"));
            editor().close();
        }
    }
}

TEST_F(EditorReentrancy, ClosingFromInsideAKeyPressedInTheEditorsWindowIsSafe)
{
    // The key's updateDisplay reaches the host while the window's key handler still runs (on
    // Windows it goes on to note whether the key was used).
    struct Key {
        const char* name;
        KeyStroke stroke;
    };
    const Key keys[] = {{"right arrow", KeyStroke{0, kKeyRight, 0}}, {"r", KeyStroke{'r', 0, 0}}};
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        openEditor();
        std::vector<std::weak_ptr<Bitmap>> bitmaps = watchBitmaps(editor());
        host.onCall = [&](const HostCall& call) {
            if (call.name == "updateDisplay")
                editor().close();
        };
        Frame* keyed = editor().getFrame();
        EXPECT_TRUE(keyed->keyDown(key.stroke));
        host.onCall = nullptr;
        EXPECT_EQ(editor().getFrame(), nullptr);
        EXPECT_TRUE(keyed->isRetired()) << "the window lives on until its handler has returned";
        EXPECT_FALSE(keyed->isHandlingInput());
        editor().idle();
        EXPECT_TRUE(allReleased(bitmaps));
    }
}

TEST_F(EditorReentrancy, AHostThatClosesEveryTimeStillGetsBalancedGestures)
{
    // A host that closes the editor in every callback, the endEdit of the closing itself included.
    openEditor();
    host.onCall = [&](const HostCall&) { editor().close(); };
    Frame* started = editor().getFrame();
    started->mouseDown(kCutoffKnob, kLButton);
    started->mouseMoved(Point{kCutoffKnob.h, 0}, kLButton);
    editor().idle();
    host.onCall = nullptr;
    EXPECT_EQ(editor().getFrame(), nullptr);
    EXPECT_EQ(count("beginEdit"), 1);
    EXPECT_EQ(count("endEdit"), 1);
    EXPECT_EQ(count("automate"), 0);
}

}  // namespace
}  // namespace gorak::testing
