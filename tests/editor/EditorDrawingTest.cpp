// The window's pixels, compared control by control with the bitmaps they come from.

#include "editor/CycleSwitch.h"
#include "editor/LevelMeter.h"
#include "editor/SteppedKnob.h"
#include "tests/editor/EditorFixture.h"

#include <limits>
#include <set>
#include <vector>

namespace gorak::testing {
namespace {

using EditorDrawing = EditorFixture;

// Drives values into the plug-in or straight into the controls, lets the window redraw, and
// compares its pixels with the bitmap parts those values should select. A parameter or meter
// change reaches the screen only at the next idle, so the tests change a value, call idle and then
// look. Knobs, switches and meters each turn a value into a whole frame, state or row count by
// truncation, and many cases sit just either side of a threshold. Other tests count the presented
// areas, to show that unchanged values cause no redraw.
struct KnobCase {
    int32_t tag;
    float value;
    int32_t frame;
};

TEST_F(EditorDrawing, KnobsShowTheFrameTheirValueAndStepSelect)
{
    // Worked for the three steps: 0.5 x 32.99 = 16.495 gives frame 16; 0.61 x 4.99 = 3.04 gives
    // position 3 and frame 3 x 8 = 24; 0.51 x 7.99 = 4.07 gives position 4 and frame trunc(4 x 32
    // / 7) = 18.
    const KnobCase cases[] = {
        // step 1: frame trunc(32.99 x value)
        {5, 0.0f, 0}, {5, 0.03f, 0}, {5, 0.031f, 1}, {5, 0.5f, 16}, {5, 0.97f, 32}, {5, 1.0f, 32},
        {0, 0.25f, 8}, {13, 0.75f, 24},
        // step 8 (octave knobs): frame 8k from value k / 4.99 on
        {4, 0.2f, 0}, {4, 0.201f, 8}, {4, 0.4f, 8}, {4, 0.401f, 16}, {4, 0.61f, 24}, {4, 0.81f, 32}, {4, 1.0f, 32},
        {32, 0.5f, 16},
        // step 32/7 (portamento speed, delay time): the k-th of 0, 4, 9, 13, 18, 22, 27, 32 from k / 7.99 on
        {60, 0.125f, 0}, {60, 0.126f, 4}, {60, 0.26f, 9}, {60, 0.38f, 13}, {60, 0.51f, 18},
        {53, 0.63f, 22}, {53, 0.76f, 27}, {53, 0.88f, 32}, {53, 1.0f, 32},
        // out of range: drawn clamped
        {12, 1.5f, 32}, {12, -0.5f, 0},
    };
    openEditor();
    for (const KnobCase& c : cases) {
        plugin->setParameter(c.tag, c.value);
        // The parameter change alone does not redraw the knob; idle brings it to the window before
        // the pixels are compared.
        editor().idle();
        EXPECT_TRUE(showsKnobFrame(c.tag, c.frame)) << "value " << c.value;
    }
}

TEST_F(EditorDrawing, SteppedKnobsShowOnlyTheirPositions)
{
    openEditor();
    const std::set<int32_t> octavePositions = {0, 8, 16, 24, 32};
    const std::set<int32_t> eightPositions = {0, 4, 9, 13, 18, 22, 27, 32};
    std::set<int32_t> octaveShown;
    std::set<int32_t> eightShown;
    auto* octave = static_cast<SteppedKnob*>(editor().getParamControl(28));
    auto* delayTime = static_cast<SteppedKnob*>(editor().getParamControl(53));
    // The narrowest position spans more than a tenth of the range, so a sweep in thousandths meets
    // each one many times. Comparing whole sets then catches both a missing position and a frame
    // between two positions.
    for (int i = 0; i <= 1000; ++i) {
        octave->setValue(static_cast<float>(i) / 1000.0f);
        delayTime->setValue(static_cast<float>(i) / 1000.0f);
        octaveShown.insert(octave->shownFrame());
        eightShown.insert(delayTime->shownFrame());
    }
    EXPECT_EQ(octaveShown, octavePositions);
    EXPECT_EQ(eightShown, eightPositions);
}

TEST_F(EditorDrawing, EveryControlShowsTheProgramsValuesAndFollowsProgramChanges)
{
    openEditor();
    for (int32_t program : {0, 17, 63}) {
        plugin->setProgram(program);
        editor().idle();
        for (const ControlPlacement& placement : ControlLayout) {
            // Placements tagged from kNumParameters up have no parameter behind them, so there is
            // no value to compare.
            if (placement.tag >= kNumParameters)
                continue;
            const float value = plugin->getParameter(placement.tag);
            Control* control = editor().getParamControl(placement.tag);
            ASSERT_NE(control, nullptr) << placement.tag;
            EXPECT_EQ(control->getValue(), value) << placement.tag;
            if (placement.kind == ControlKind::kSteppedKnob) {
                const float step = knobStep(placement.tag);
                // Works out the expected frame from the step instead of a table. With step 8 the
                // factor is 4 + 0.99 = 4.99, so value 0.5 gives k = 2 and frame 16. The position
                // is truncated first and the product second, which matters for the fractional step
                // 32/7.
                const auto k = static_cast<int32_t>((32.0f / step + 0.99f) * value);
                EXPECT_TRUE(showsKnobFrame(placement.tag, static_cast<int32_t>(static_cast<float>(k) * step)));
            } else {
                // A three-state switch multiplies by 2.99 and a two-state one by 1.99, so value
                // 1.0 truncates to the last state and not to one past it.
                const auto state = static_cast<int32_t>((static_cast<float>(switchStates(placement.tag)) - 0.01f) * value);
                EXPECT_TRUE(showsSwitchState(placement.tag, state));
            }
        }
    }
}

TEST_F(EditorDrawing, Wave1LeavesTheThreeRowsAboveItToTheBackground)
{
    // Both knobs are set to frame 0 before the window opens, so strip rows count from the top of
    // the strip in the pixel checks below.
    plugin->setParameter(6, 0.0f);
    plugin->setParameter(5, 0.0f);
    openEditor();
    EXPECT_TRUE(showsBackground(Rect{129, 21, 165, 24}));
    EXPECT_TRUE(showsKnobFrame(6, 0));
    // Its first row is row 3 of the frame; TUNE1 beside it starts at row 21 with row 0.
    const BitmapPtr strip = artwork.decoded(130);
    // Screen row 24 less the frame's top at 21 gives strip row 3. Column 20 lies well inside the
    // knob's 36 columns.
    EXPECT_EQ(screen().pixel(129 + 20, 24), strip->pixel(20, 3));
    EXPECT_EQ(screen().pixel(79 + 20, 21), strip->pixel(20, 0));
    EXPECT_EQ(editor().getParamControl(6)->getViewSize(), (Rect{129, 24, 165, 59}));
}

struct SwitchCase {
    int32_t tag;
    float value;
    int32_t state;
};

TEST_F(EditorDrawing, SwitchesShowTheStateTheirValueSelects)
{
    // The pairs straddle each threshold closely: 0.33444 x 2.99 is just under 1 and 0.33445 x 2.99
    // just over. The value 2.0 lies above the range and must still show the last state.
    const SwitchCase cases[] = {
        // three states: state 1 from 1/2.99, state 2 from 2/2.99
        {20, 0.0f, 0}, {20, 0.33444f, 0}, {20, 0.33445f, 1}, {20, 0.5f, 1}, {20, 0.66889f, 1}, {20, 0.6689f, 2},
        {20, 1.0f, 2}, {47, 0.4f, 1},
        // two states: state 1 from 1/1.99
        {22, 0.5025f, 0}, {22, 0.50252f, 1}, {22, 1.0f, 1}, {50, 0.0f, 0}, {50, 2.0f, 1},
    };
    openEditor();
    for (const SwitchCase& c : cases) {
        plugin->setParameter(c.tag, c.value);
        editor().idle();
        EXPECT_TRUE(showsSwitchState(c.tag, c.state)) << "value " << c.value;
    }
}

TEST_F(EditorDrawing, CutoffVelocitySwitchIsDrawnOverTheFilterTypeSwitch)
{
    plugin->setParameter(22, 1.0f);  // filter type lit
    plugin->setParameter(23, 0.0f);  // cutoff velocity dark
    openEditor();
    EXPECT_TRUE(showsSwitchState(23, 0));
    const BitmapPtr typeLamp = artwork.decoded(140);
    // The filter type switch has its corner at (224, 82) and its states are 11 rows high, so this
    // pixel is column 14 of row 11 + 4 = 15 in the lit state. The same pixel is read from row 4
    // once the lamp is dark.
    EXPECT_EQ(screen().pixel(238, 86), typeLamp->pixel(238 - 224, 11 + 86 - 82));
    // Redrawing the filter type alone keeps the velocity switch on top.
    plugin->setParameter(22, 0.0f);
    editor().idle();
    EXPECT_TRUE(showsSwitchState(23, 0));
    EXPECT_EQ(screen().pixel(238, 86), typeLamp->pixel(238 - 224, 86 - 82));
}

struct MeterCase {
    float value;
    int32_t litRows;
};

TEST_F(EditorDrawing, MetersLightTheirSegmentsFromTheBottom)
{
    // The cases agree with trunc(6.99 x value) lit segments, which are 7, 5, 5, 5, 5 and 7 rows
    // high from the bottom. For example 0.5 x 6.99 = 3.495 lights three segments, 7 + 5 + 5 = 17
    // rows, and all six make 34.
    const MeterCase cases[] = {
        {0.0f, 0}, {0.143f, 0}, {0.1431f, 7}, {0.3f, 12}, {0.5f, 17}, {0.58f, 22}, {0.72f, 27}, {0.86f, 34},
        {1.0f, 34}, {1.5f, 34}, {-0.2f, 0},
    };
    openEditor();
    for (const MeterCase& c : cases) {
        plugin->meterChanged(0, c.value);
        editor().idle();
        EXPECT_TRUE(showsMeterLit(0, c.litRows)) << "value " << c.value;
        EXPECT_TRUE(showsMeterLit(1, 0));
    }
}

TEST_F(EditorDrawing, MeterIndexSelectsTheMeterAndTheActivitySignalIsIgnored)
{
    openEditor();
    // Index -1 belongs to no meter, so even a full level must leave both dark.
    plugin->meterChanged(-1, 1.0f);
    editor().idle();
    EXPECT_TRUE(showsMeterLit(0, 0));
    EXPECT_TRUE(showsMeterLit(1, 0));
    plugin->meterChanged(1, 0.5f);
    editor().idle();
    EXPECT_TRUE(showsMeterLit(0, 0));
    EXPECT_TRUE(showsMeterLit(1, 17));
}

TEST_F(EditorDrawing, MetersMoveWhileAudioPlays)
{
    openEditor();
    plugin->setBlockSize(512);
    plugin->resume();
    const MidiEvent note{0, {0x90, 45, 127}};
    plugin->processEvents(&note, 1);
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    for (int32_t block = 0; block < 40; ++block)
        plugin->processReplacing(outputs, 512, std::nullopt);
    editor().idle();
    // Program 0 pans section 12 hard left and section 34 hard right: both meters light.
    EXPECT_FALSE(showsMeterLit(0, 0));
    EXPECT_FALSE(showsMeterLit(1, 0));
}

TEST_F(EditorDrawing, UnnamedParametersChangeNothingInTheWindow)
{
    openEditor();
    // Anything still pending from the opening is drawn before the picture and the count are taken,
    // so a later difference can only come from the calls below.
    editor().idle();
    const std::vector<uint8_t> before = screen().toRgb();
    const size_t presents = window->presented.size();
    for (int32_t unnamed : {27, 51, 55, 59})
        plugin->setParameter(unnamed, 0.77f);
    plugin->setParameter(-1, 0.5f);
    plugin->setParameter(62, 0.5f);
    editor().idle();
    EXPECT_EQ(screen().toRgb(), before);
    // The pixels alone would miss a redraw that paints the same picture again; the count of
    // presented areas catches it.
    EXPECT_EQ(window->presented.size(), presents);
}

TEST_F(EditorDrawing, TheHiddenAboutBoxDrawsNothing)
{
    openEditor();
    EXPECT_TRUE(showsBackground(Rect{587, 0, 720, 50}));
}

TEST_F(EditorDrawing, ReopeningGivesTheSamePicture)
{
    plugin->setProgram(9);
    openEditor();
    const std::vector<uint8_t> first = screen().toRgb();
    // Closing drops the first window and its bitmaps, so the second picture is drawn from scratch.
    editor().close();
    openEditor();
    EXPECT_EQ(screen().toRgb(), first);
}

TEST_F(EditorDrawing, IdleWithNothingChangedPresentsNothing)
{
    openEditor();
    editor().idle();
    const size_t presents = window->presented.size();
    for (int i = 0; i < 50; ++i)
        editor().idle();
    plugin->meterChanged(0, 0.0f);  // the value it already shows
    plugin->setParameter(12, plugin->getParameter(12));
    editor().idle();
    EXPECT_EQ(window->presented.size(), presents);

    plugin->meterChanged(1, 0.9f);
    editor().idle();
    // One changed meter must present one area, exactly that meter's 9 by 34 pixels. The assertion
    // stops the test before back() could read an empty list.
    ASSERT_EQ(window->presented.size(), presents + 1);
    EXPECT_EQ(window->presented.back(), (Rect{681, 65, 690, 99}));
}

TEST_F(EditorDrawing, NonFiniteValuesDrawAsTheEndsOfTheRangeAndNaNAsZero)
{
    // No NaN reaches a control from the plug-in, but drawing must not depend on that.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int32_t knobFrame;    // any step: the lowest or the highest frame
        int32_t threeStates;
        int32_t twoStates;
        int32_t meterRows;
    };
    const Case cases[] = {
        {kNaN, 0, 0, 0, 0},
        {-kNaN, 0, 0, 0, 0},
        {kInfinity, 32, 2, 1, 34},
        {-kInfinity, 0, 0, 0, 0},
    };
    openEditor();
    for (const Case& c : cases) {
        // The values go straight into the controls, past the plug-in, which would ignore them. The
        // three knobs have different steps, so each way of rounding to a position meets NaN and
        // the infinities.
        for (int32_t knob : {CUTOFF12, OCT1, PORT_SPD})
            editor().getParamControl(knob)->setValue(c.value);
        editor().getParamControl(PWM1_MODE)->setValue(c.value);
        editor().getParamControl(FLT12_TYPE)->setValue(c.value);
        editor().getMeter(1)->setValue(c.value);
        frame().update();
        for (int32_t knob : {CUTOFF12, OCT1, PORT_SPD})
            EXPECT_TRUE(showsKnobFrame(knob, c.knobFrame)) << c.value << " on knob " << knob;
        EXPECT_TRUE(showsSwitchState(PWM1_MODE, c.threeStates)) << c.value;
        EXPECT_TRUE(showsSwitchState(FLT12_TYPE, c.twoStates)) << c.value;
        EXPECT_TRUE(showsMeterLit(1, c.meterRows)) << c.value;
    }
}

}  // namespace
}  // namespace gorak::testing
