// Knob drags, clicks and the wheel through the kit's event path, and what reaches the host.

#include "editor/LevelMeter.h"
#include "gui/AboutBox.h"
#include "tests/editor/EditorFixture.h"

#include <string>
#include <vector>

namespace gorak::testing {
namespace {

using EditorMouse = EditorFixture;

// Takes the middle from the layout table, so the tests follow a control that is moved. Halves are
// dropped by the integer division.
Point centreOf(int32_t tag)
{
    const Rect& rect = placementOf(tag).rect;
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// One mouse position with the buttons and modifiers held at that moment. Offsets do not add up
// from move to move: {0, 50} then {50, 50} ends 50 up and 50 right, a distance of 100.
struct Move {
    int32_t right;  // from the press point
    int32_t up;
    int32_t buttons;
};

// One drag from a starting value of 0.2. The press has its own buttons so that a case can change
// Shift between the press and a later move.
struct DragCase {
    std::string name;
    int32_t tag;
    int32_t pressButtons;
    std::vector<Move> moves;
    float expected;
};

constexpr int32_t kL = kLButton;
constexpr int32_t kLShift = kLButton | kShift;

TEST_F(EditorMouse, DragsMoveTheValueByTheDistanceRightAndUp)
{
    // A pixel is worth 0.005, or 0.002 with Shift: 0.2 + 100 * 0.005 = 0.7, and with Shift 0.4.
    // Tags 4, 60 and 53 keep the full rate under Shift. For "Shift pressed halfway", 51 pixels at
    // the old rate give 0.455, then 50 fine ones add 0.1. Only the result is limited, not the
    // distance: 200 up would be 1.2 and shows 1.0, 180 is still 1.1, and 140 gives 0.9.
    const std::vector<DragCase> cases = {
        {"100 up", 12, kL, {{0, 100, kL}}, 0.7f},
        {"100 right", 12, kL, {{100, 0, kL}}, 0.7f},
        {"50 up and 50 right", 12, kL, {{50, 50, kL}}, 0.7f},
        {"50 up, then 50 right", 12, kL, {{0, 50, kL}, {50, 50, kL}}, 0.7f},
        {"100 down stops at 0", 12, kL, {{0, -100, kL}}, 0.0f},
        {"left and up cancel", 12, kL, {{-30, 30, kL}}, 0.2f},
        {"Shift, 100 up", 12, kLShift, {{0, 100, kLShift}}, 0.4f},
        {"Shift, 50 up and 50 right", 12, kLShift, {{50, 50, kLShift}}, 0.4f},
        {"Ctrl+Shift drags finely", 12, kLShift | kControl, {{0, 100, kLShift | kControl}}, 0.4f},
        // A change of Shift takes effect from the next move on: the move that brings it still
        // goes at the old rate, so the value does not jump.
        {"Shift pressed halfway", 12, kL, {{0, 50, kL}, {0, 51, kLShift}, {0, 101, kLShift}}, 0.455f + 0.1f},
        {"Shift released halfway", 12, kLShift, {{0, 50, kLShift}, {0, 51, kL}, {0, 101, kL}}, 0.302f + 0.25f},
        {"Shift pressed and released", 12, kL,
         {{0, 20, kL}, {0, 21, kLShift}, {0, 71, kLShift}, {0, 72, kL}, {0, 100, kL}}, 0.407f + 0.14f},
        {"Shift pressed on the last move", 12, kL, {{0, 50, kL}, {0, 100, kLShift}}, 0.7f},
        {"Shift on an octave knob", 4, kLShift, {{0, 100, kLShift}}, 0.7f},
        {"Shift on portamento speed", 60, kLShift, {{0, 100, kLShift}}, 0.7f},
        {"Shift on delay time", 53, kLShift, {{0, 100, kLShift}}, 0.7f},
        {"past the top and a little back", 12, kL, {{0, 200, kL}, {0, 180, kL}}, 1.0f},
        {"past the top and back inside", 12, kL, {{0, 200, kL}, {0, 140, kL}}, 0.9f},
        {"past the bottom and back", 12, kL, {{0, -100, kL}, {0, -20, kL}}, 0.1f},
        {"a drag on a small knob", 7, kL, {{0, 100, kL}}, 0.7f},
    };
    openEditor();
    for (const DragCase& c : cases) {
        // Each case starts again from 0.2. The idle brings the control to that value before the
        // press, and the clear comes last so that only the drag's calls are recorded.
        plugin->setParameter(c.tag, 0.2f);
        editor().idle();
        host.calls.clear();
        const Point press = centreOf(c.tag);
        frame().mouseDown(press, c.pressButtons);
        Point at = press;
        for (const Move& move : c.moves) {
            // Window coordinates grow downwards, so moving up is subtracted from v.
            at = Point{press.h + move.right, press.v - move.up};
            frame().mouseMoved(at, move.buttons);
        }
        frame().mouseUp(at, 0);

        EXPECT_NEAR(editor().getParamControl(c.tag)->getValue(), c.expected, 1e-5f) << c.name;
        EXPECT_NEAR(plugin->getParameter(c.tag), c.expected, 1e-5f) << c.name;
        // The opening and closing calls must be there even if the value ends where it began, as in
        // "left and up cancel". The check also protects front() and back() from an empty list.
        ASSERT_GE(host.calls.size(), 2u) << c.name;
        EXPECT_EQ(host.calls.front(), (HostCall{"beginEdit", c.tag, 0.0f})) << c.name;
        EXPECT_EQ(host.calls.back(), (HostCall{"endEdit", c.tag, 0.0f})) << c.name;
        // Everything between the first and last call must be an automate for this knob, so a
        // second beginEdit or a stray tag fails here.
        for (size_t i = 1; i + 1 < host.calls.size(); ++i) {
            EXPECT_EQ(host.calls[i].name, "automate") << c.name;
            EXPECT_EQ(host.calls[i].index, c.tag) << c.name;
        }
        // The exact comparison works because both sides come from the same literal. When the value
        // has changed, the call before endEdit is the last automate and must carry the final
        // value.
        if (c.expected != 0.2f) {
            ASSERT_GE(host.calls.size(), 3u) << c.name;
            EXPECT_NEAR(host.calls[host.calls.size() - 2].value, c.expected, 1e-5f) << c.name;
        }
    }
}

TEST_F(EditorMouse, APressWithoutMovementChangesNothing)
{
    plugin->setParameter(12, 0.2f);
    openEditor();
    click(centreOf(12));
    EXPECT_EQ(plugin->getParameter(12), 0.2f);
    EXPECT_EQ(host.calls, (std::vector<HostCall>{{"beginEdit", 12, 0.0f}, {"endEdit", 12, 0.0f}}));
}

TEST_F(EditorMouse, TheKnobShowsTheDraggedValueDuringTheDrag)
{
    plugin->setParameter(12, 0.0f);
    openEditor();
    frame().mouseDown(centreOf(12), kL);
    frame().mouseMoved(Point{centreOf(12).h, centreOf(12).v - 100}, kL);
    // 0.5: frame 16, drawn without waiting for the host's idle
    EXPECT_TRUE(showsKnobFrame(12, 16));
    frame().mouseUp(Point{centreOf(12).h, centreOf(12).v - 100}, 0);
}

TEST_F(EditorMouse, ControlClickSetsTheDefaultValueWithoutAGesture)
{
    plugin->setParameter(12, 0.2f);
    openEditor();
    // Ctrl without Shift sets 0.5 straight away with one automate and no beginEdit or endEdit
    // around it.
    click(centreOf(12), kLButton | kControl);
    EXPECT_EQ(plugin->getParameter(12), 0.5f);
    EXPECT_EQ(host.calls, (std::vector<HostCall>{{"automate", 12, 0.5f}}));

    host.calls.clear();
    click(centreOf(12), kLButton | kControl);  // already at 0.5
    EXPECT_TRUE(host.calls.empty());

    click(centreOf(12), kLButton | kControl | kShift);  // a drag, with no movement
    EXPECT_EQ(host.calls, (std::vector<HostCall>{{"beginEdit", 12, 0.0f}, {"endEdit", 12, 0.0f}}));
}

TEST_F(EditorMouse, OtherButtonsAloneDoNothing)
{
    plugin->setParameter(12, 0.2f);
    plugin->setParameter(20, 0.0f);
    openEditor();
    // The third entry is Shift with no button at all. The casts give the list a single element
    // type.
    for (int32_t buttons : {int32_t{kRButton}, int32_t{kMButton}, int32_t{kShift}}) {
        frame().mouseDown(centreOf(12), buttons);
        // Goes right up to the window's top edge, so a drag started by mistake would change the
        // value visibly.
        frame().mouseMoved(Point{centreOf(12).h, 0}, buttons);
        frame().mouseUp(Point{centreOf(12).h, 0}, 0);
        click(centreOf(20), buttons);
    }
    EXPECT_EQ(plugin->getParameter(12), 0.2f);
    EXPECT_EQ(plugin->getParameter(20), 0.0f);
    EXPECT_TRUE(host.calls.empty());
}

// A turn of the wheel over one knob: distance is in wheel units, positive upwards, and expected is
// the value after it.
struct WheelCase {
    std::string name;
    float start;
    float distance;
    int32_t buttons;
    float expected;
};

TEST_F(EditorMouse, TheWheelTurnsKnobsByATenthPerUnit)
{
    // One unit adds 0.1, or 0.01 with Shift, and the sum is limited to 0 and 1: 0.95 + 0.1 ends at
    // 1.0.
    const std::vector<WheelCase> cases = {
        {"one up", 0.2f, 1.0f, 0, 0.3f},
        {"one down", 0.2f, -1.0f, 0, 0.1f},
        {"two up", 0.2f, 2.0f, 0, 0.4f},
        {"Shift: a hundredth", 0.2f, 1.0f, kShift, 0.21f},
        {"stops at 1", 0.95f, 1.0f, 0, 1.0f},
        {"stops at 0", 0.05f, -1.0f, 0, 0.0f},
    };
    openEditor();
    for (const WheelCase& c : cases) {
        plugin->setParameter(13, c.start);
        editor().idle();
        host.calls.clear();
        frame().mouseWheel(centreOf(13), c.distance, c.buttons);
        EXPECT_NEAR(plugin->getParameter(13), c.expected, 1e-6f) << c.name;
        // A wheel turn is a whole gesture of its own, with exactly one automate between beginEdit
        // and endEdit, also when the value is stopped at a limit.
        ASSERT_EQ(host.calls.size(), 3u) << c.name;
        EXPECT_EQ(host.calls[0], (HostCall{"beginEdit", 13, 0.0f})) << c.name;
        EXPECT_EQ(host.calls[1].name, "automate") << c.name;
        EXPECT_EQ(host.calls[2], (HostCall{"endEdit", 13, 0.0f})) << c.name;
    }
    // Octave knobs too move by 0.1: the step only changes the picture.
    plugin->setParameter(4, 0.2f);
    editor().idle();
    frame().mouseWheel(centreOf(4), 1.0f, 0);
    EXPECT_NEAR(plugin->getParameter(4), 0.3f, 1e-6f);
}

TEST_F(EditorMouse, SwitchesAndMetersIgnoreTheWheel)
{
    plugin->setParameter(20, 0.0f);
    openEditor();
    // Gives the meter a value between its limits, so that a wheel turn in either direction could
    // be noticed. The idle passes it on to the control.
    plugin->meterChanged(0, 0.5f);
    editor().idle();
    frame().mouseWheel(centreOf(20), 1.0f, 0);
    frame().mouseWheel(Point{675, 80}, 1.0f, 0);
    frame().mouseWheel(Point{700, 20}, 1.0f, 0);  // the about box
    EXPECT_EQ(plugin->getParameter(20), 0.0f);
    EXPECT_EQ(editor().getMeter(0)->getValue(), 0.5f);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditorMouse, EachClickAdvancesASwitchByOneState)
{
    plugin->setParameter(20, 0.0f);
    plugin->setParameter(22, 0.0f);
    openEditor();
    // Switch 20 has three states at 0, 0.5 and 1. Four clicks from 0 go through all of them, wrap
    // to 0 and end at 0.5, which is state 1.
    for (float expected : {0.5f, 1.0f, 0.0f, 0.5f}) {
        host.calls.clear();
        click(centreOf(20));
        EXPECT_EQ(plugin->getParameter(20), expected);
        EXPECT_EQ(host.calls, (std::vector<HostCall>{{"beginEdit", 20, 0.0f}, {"automate", 20, expected}, {"endEdit", 20, 0.0f}}));
    }
    EXPECT_TRUE(showsSwitchState(20, 1));
    // Switch 22 has two states, so its clicks alternate between 1 and 0.
    for (float expected : {1.0f, 0.0f, 1.0f})  {
        click(centreOf(22), kLButton | kShift | kControl);  // modifiers make no difference
        EXPECT_EQ(plugin->getParameter(22), expected);
    }
    // A value set from outside advances from the state it shows.
    plugin->setParameter(20, 0.4f);
    editor().idle();
    // 0.4 is shown as state 1, so the click leads to state 2, the value 1.0. Counting from state 0
    // would have given 0.5.
    click(centreOf(20));
    EXPECT_EQ(plugin->getParameter(20), 1.0f);
    // Holding and moving the mouse does not go on switching.
    frame().mouseDown(centreOf(20), kLButton);
    frame().mouseMoved(Point{0, 0}, kLButton);
    frame().mouseUp(Point{0, 0}, 0);
    // The press alone takes the switch from 1.0 round to 0. Another step on the move or the
    // release would leave 0.5 or 1.0.
    EXPECT_EQ(plugin->getParameter(20), 0.0f);
}

TEST_F(EditorMouse, TheCutoffVelocitySwitchTakesTheClicksWhereItCoversTheFilterType)
{
    plugin->setParameter(22, 0.0f);
    plugin->setParameter(23, 0.0f);
    openEditor();
    // The two clicks are two pixels apart on one row and reach different switches: column 240 goes
    // to 23, column 238 to 22. Checking both values each time shows that a click is not passed on
    // to the other one.
    click(Point{240, 87});
    EXPECT_EQ(plugin->getParameter(23), 0.5f);
    EXPECT_EQ(plugin->getParameter(22), 0.0f);
    click(Point{238, 87});
    EXPECT_EQ(plugin->getParameter(22), 1.0f);
    EXPECT_EQ(plugin->getParameter(23), 0.5f);
}

TEST_F(EditorMouse, MetersTakeNoClicks)
{
    openEditor();
    click(Point{675, 80});
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditorMouse, TheAboutBoxShowsOnALogoClickAndHidesOnAClickOnThePicture)
{
    plugin->setParameter(12, 0.2f);
    plugin->setParameter(0, 0.2f);
    openEditor();
    // Taken before the picture appears, to be compared byte for byte with the window after it is
    // hidden.
    const std::vector<uint8_t> panel = screen().toRgb();
    auto* about = static_cast<AboutBox*>(editor().getAboutBox());

    click(Point{600, 20});
    EXPECT_TRUE(about->isShown());
    const BitmapPtr picture = artwork.decoded(144);
    // The picture's top left corner is at (178, 8) in the window and it measures 364 by 184, so
    // its last pixel is at 178 + 363 = 541 and 8 + 183 = 191.
    EXPECT_EQ(screen().pixel(178, 8), picture->pixel(0, 0));
    EXPECT_EQ(screen().pixel(541, 191), picture->pixel(363, 183));
    EXPECT_EQ(screen().pixel(300, 100), picture->pixel(300 - 178, 100 - 8));

    // Outside the picture nothing reacts: not the knob, not the logo area.
    frame().mouseDown(centreOf(0), kLButton);
    frame().mouseMoved(Point{centreOf(0).h, centreOf(0).v - 50}, kLButton);
    frame().mouseUp(Point{centreOf(0).h, centreOf(0).v - 50}, 0);
    click(Point{600, 20});
    frame().mouseWheel(centreOf(0), 1.0f, 0);
    EXPECT_TRUE(about->isShown());
    EXPECT_EQ(plugin->getParameter(0), 0.2f);
    EXPECT_TRUE(host.calls.empty());

    // A click on the picture, over a knob, hides it and goes no further.
    const size_t presents = window->presented.size();
    click(centreOf(12));
    EXPECT_FALSE(about->isShown());
    EXPECT_EQ(plugin->getParameter(12), 0.2f);
    EXPECT_TRUE(host.calls.empty());
    ASSERT_GT(window->presented.size(), presents);
    // Hiding must refresh the whole window, not just the area the picture covered.
    EXPECT_EQ(window->presented.back(), (Rect{0, 0, kEditorWidth, kEditorHeight}));
    EXPECT_EQ(screen().toRgb(), panel);

    // The knobs work again.
    frame().mouseWheel(centreOf(12), 1.0f, 0);
    EXPECT_NEAR(plugin->getParameter(12), 0.3f, 1e-6f);
}

TEST_F(EditorMouse, ValuesChangedUnderTheShownPictureStayHiddenUntilItCloses)
{
    plugin->setParameter(12, 0.0f);
    openEditor();
    click(Point{600, 20});
    plugin->setParameter(12, 1.0f);
    editor().idle();
    const BitmapPtr picture = artwork.decoded(144);
    // Subtracting the picture's corner, 178 and 8, turns window coordinates into picture
    // coordinates. The knob changed underneath, but this pixel must still belong to the picture.
    EXPECT_EQ(screen().pixel(centreOf(12).h, centreOf(12).v), picture->pixel(centreOf(12).h - 178, centreOf(12).v - 8));
    // The point lies on the picture, so this hides it. No idle follows, so knob frame 32, for the
    // value 1.0, has to appear from the redraw that hiding causes.
    click(Point{300, 100});
    EXPECT_TRUE(showsKnobFrame(12, 32));
}

}  // namespace
}  // namespace gorak::testing
