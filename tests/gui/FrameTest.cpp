/*
 * Drives a Frame with two overlapping controls on an offscreen window and checks what is drawn,
 * what is presented and which control receives the mouse. The controls paint a solid colour and
 * log mouse calls as text, so stacking shows in pixels and routing in event lists. The fixture
 * runs one update and clears the presented list before each test, so what a test finds there was
 * caused by the test itself.
 */
#include "gui/Frame.h"
#include "gui/MouseButtons.h"
#include "gui/OffscreenWindow.h"
#include "tests/gui/DibBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gorak {
namespace {

using testing::buildDib;
using testing::bytesOf;
using testing::paletteColor;

/// Fills its rectangle with one colour (or nothing when its value is 0) and records the mouse.
class SolidControl : public Control {
public:
    SolidControl(const Rect& size, uint32_t rgb, bool tracks) : Control(size, nullptr, 0, nullptr), color(rgb), tracksMouse(tracks) {}

    // Paints just the part of the control inside the clip, so a partial redraw leaves the pixels
    // around it alone. The count goes up even when the value is 0 and no pixel is written.
    void draw(DrawContext& context) override
    {
        ++drawCount;
        const Rect area = getViewSize().intersection(context.getClip());
        if (getValue() != 0.0f) {
            for (int32_t v = area.top; v < area.bottom; ++v) {
                for (int32_t h = area.left; h < area.right; ++h)
                    context.row(v)[h] = color;
            }
        }
        // Marks the change as drawn; a control that stayed dirty would ask for another redraw at
        // the next update.
        setDirty(false);
    }
    MouseResponse onMouseDown(Point, int32_t buttons) override
    {
        // Logged before the callback runs, so the press stays on record whatever the callback does
        // to the frame.
        events.push_back("down " + std::to_string(buttons));
        if (duringMouseDown)
            duringMouseDown();
        // The answer decides about the drag: kTracking asks for the moves and the release that
        // follow, kHandled just takes the click.
        return tracksMouse ? MouseResponse::kTracking : MouseResponse::kHandled;
    }
    void onMouseMoved(Point where, int32_t) override { events.push_back("move " + std::to_string(where.h)); }
    void onMouseUp(Point, int32_t) override { events.push_back("up"); }

    uint32_t color;
    bool tracksMouse;
    int drawCount = 0;
    std::vector<std::string> events;
    std::function<void()> duringMouseDown;  // what the handler calls out to (a host, in the editor)
};

// The frame owns both controls; lower and upper are plain pointers to them and hold as long as the
// frame does. The controls share columns 8 and 9, where the tests look for stacking and for who
// gets the mouse.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is given the address of window so that the tests can reach the offscreen
        // window that attach creates; the later uses of window depend on this succeeding.
        ASSERT_TRUE(frame.attach(nullptr, offscreenWindowFactory(&window)));
        frame.setBackground(Bitmap::fromDib(bytesOf(backgroundDib)));
        lower = static_cast<SolidControl*>(frame.addView(std::make_unique<SolidControl>(Rect{2, 2, 10, 10}, 0x0000FFu, true)));
        upper = static_cast<SolidControl*>(frame.addView(std::make_unique<SolidControl>(Rect{8, 2, 14, 10}, 0x00FF00u, false)));
        lower->setValue(1.0f);
        upper->setValue(1.0f);
        // Draws the fresh controls once, so that the tests start from a clean frame with nothing
        // waiting to be redrawn.
        frame.update();
        window->presented.clear();
    }

    // Indices run from 1 at the top left to 31 at (19, 11), so no background pixel is magenta.
    static uint8_t ground(int32_t h, int32_t v) { return static_cast<uint8_t>(1 + h + v); }

    std::vector<uint8_t> backgroundDib = buildDib(20, 12, ground);
    Frame frame{Rect{0, 0, 20, 12}, nullptr};
    OffscreenWindow* window = nullptr;
    SolidControl* lower = nullptr;
    SolidControl* upper = nullptr;
};

TEST_F(FrameFixture, LaterControlsLieAboveEarlierOnes)
{
    // Column 9 belongs to both controls, column 7 to the lower one alone and column 15 to neither.
    EXPECT_EQ(frame.getContext().pixel(9, 5), 0x00FF00u);
    EXPECT_EQ(frame.getContext().pixel(7, 5), 0x0000FFu);
    EXPECT_EQ(frame.getContext().pixel(15, 5), paletteColor(ground(15, 5)));
}

TEST_F(FrameFixture, UpdateWithoutChangesDrawsAndPresentsNothing)
{
    const int before = lower->drawCount + upper->drawCount;
    frame.update();
    frame.idle();
    EXPECT_TRUE(window->presented.empty());
    EXPECT_EQ(lower->drawCount + upper->drawCount, before);
}

TEST_F(FrameFixture, AChangedControlIsRedrawnWithWhatLiesUnderAndAboveIt)
{
    lower->setValue(0.0f);  // draws nothing: the background shows again
    frame.update();
    // One change gives one presented rectangle, the changed control's own area rather than the
    // whole frame.
    ASSERT_EQ(window->presented.size(), 1u);
    EXPECT_EQ(window->presented[0], (Rect{2, 2, 10, 10}));
    EXPECT_EQ(frame.getContext().pixel(5, 5), paletteColor(ground(5, 5)));
    EXPECT_EQ(frame.getContext().pixel(9, 5), 0x00FF00u);  // the upper control is drawn again on top
}

TEST_F(FrameFixture, TheTopmostControlGetsTheClickAndATrackingControlTheDrag)
{
    // Point (9, 5) lies in both controls. The upper one, added last, takes the click, and the
    // lower one must not hear of it.
    frame.mouseDown(Point{9, 5}, kLButton);
    EXPECT_EQ(upper->events, (std::vector<std::string>{"down 1"}));
    EXPECT_TRUE(lower->events.empty());

    frame.mouseDown(Point{3, 5}, kLButton);
    frame.mouseMoved(Point{30, 5}, kLButton);  // outside the frame: still the drag's
    frame.mouseUp(Point{31, 5}, 0);
    frame.mouseMoved(Point{4, 5}, 0);  // no longer tracked
    EXPECT_EQ(lower->events, (std::vector<std::string>{"down 1", "move 30", "up"}));
}

TEST_F(FrameFixture, AMoveWithoutTheLeftButtonEndsTheDrag)
{
    // The move arrives with no button held, as when the release happened where the frame could not
    // see it. The control gets an "up" in place of the move, so it is not left in a drag.
    frame.mouseDown(Point{3, 5}, kLButton);
    frame.mouseMoved(Point{5, 5}, 0);
    EXPECT_FALSE(frame.isTracking());
    EXPECT_EQ(lower->events, (std::vector<std::string>{"down 1", "up"}));
}

TEST_F(FrameFixture, AModalViewTakesTheMouseOnlyInsideItself)
{
    frame.setModalView(lower);
    frame.mouseDown(Point{12, 5}, kLButton);  // on the upper control, outside the modal view
    EXPECT_TRUE(upper->events.empty());
    EXPECT_TRUE(lower->events.empty());
    // Column 9 would normally go to the upper control; the modal view comes first inside its own
    // rectangle.
    frame.mouseDown(Point{9, 5}, kLButton);  // under the upper control, inside the modal view
    EXPECT_TRUE(upper->events.empty());
    EXPECT_EQ(lower->events.size(), 1u);
}

TEST_F(FrameFixture, InputThatArrivesWhileAHandlerRunsIsDropped)
{
    bool handlingInside = false;
    // Runs in the middle of the lower control's press. Point (12, 5) hits the upper control alone,
    // so an event there would show that the nested press had been let through.
    lower->duringMouseDown = [&] {
        handlingInside = frame.isHandlingInput();
        frame.mouseDown(Point{12, 5}, kLButton);  // a host's message loop run from inside a callback
        frame.mouseWheel(Point{12, 5}, 1.0f, 0);
    };
    frame.mouseDown(Point{3, 5}, kLButton);
    EXPECT_TRUE(handlingInside);
    EXPECT_FALSE(frame.isHandlingInput());
    EXPECT_TRUE(upper->events.empty());
    // The outer press still began a drag, which this release ends: dropping nested input must not
    // disturb the gesture in progress.
    frame.mouseUp(Point{3, 5}, 0);
    EXPECT_EQ(lower->events, (std::vector<std::string>{"down 1", "up"}));
}

TEST_F(FrameFixture, ARetiredFrameDropsInputAndDrawsNothing)
{
    // The frame is retired from inside its own input handler, while mouseDown is still on the call
    // stack.
    lower->duringMouseDown = [&] { frame.retire(); };
    frame.mouseDown(Point{3, 5}, kLButton);
    EXPECT_TRUE(frame.isRetired());
    EXPECT_TRUE(frame.isTracking()) << "the gesture ends when the frame is destroyed";
    frame.mouseMoved(Point{5, 5}, kLButton);
    frame.mouseUp(Point{5, 5}, 0);
    frame.mouseDown(Point{9, 5}, kLButton);
    EXPECT_EQ(lower->events, (std::vector<std::string>{"down 1"}));
    EXPECT_TRUE(upper->events.empty());
    const int draws = lower->drawCount + upper->drawCount;
    // Both a changed value and an explicit invalidation would normally cause a redraw; a retired
    // frame must ignore the two alike.
    lower->setValue(0.0f);
    frame.invalidate(frame.getViewSize());
    frame.update();
    frame.idle();
    EXPECT_EQ(lower->drawCount + upper->drawCount, draws);
    EXPECT_TRUE(window->presented.empty());
}

}  // namespace
}  // namespace gorak
