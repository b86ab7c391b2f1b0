/*
 * Checks the editor's table of control placements against a second description of the panel, built
 * from a few rules about rows, columns and bitmap sizes. layoutFromRules works out kind, bitmap,
 * rectangle and step or state count for each parameter tag, and the first test compares the real
 * table with it entry by entry. The other tests fix what the rules leave out: the entries at the
 * front of the table, the exact float of one knob step, and the creation order of two switches
 * that overlap.
 */
#include "editor/ControlLayout.h"
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace gorak {
namespace {

// What the rules say about one control. A knob uses step and leaves stateCount at 0, a switch the
// other way round; only one control has an image offset.
struct Expected {
    ControlKind kind;
    int32_t bitmapId;
    Rect rect;
    float step = 0.0f;
    int32_t stateCount = 0;
    int32_t imageOffsetV = 0;
};

// Derives the rectangle from the bitmap size. Knob frames lie in a square grid, so both width and
// height are divided; switch states are stacked, so only the height is. The two are told apart by
// images alone, which means a switch must not have kKnobGridSize states.
Rect sized(int32_t left, int32_t top, int32_t bitmapId, int32_t images)
{
    const BitmapSize size = EditorBitmapSizes[static_cast<size_t>(bitmapId - kFirstBitmapId)];
    const bool knob = images == kKnobGridSize;
    const int32_t width = knob ? size.width / kKnobGridSize : size.width;
    return {left, top, left + width, top + size.height / images};
}

// Small means a frame less than 30 pixels high; the rules set such knobs 2 pixels lower in their
// row.
bool isSmallKnob(int32_t bitmapId)
{
    return EditorBitmapSizes[static_cast<size_t>(bitmapId - kFirstBitmapId)].height / kKnobGridSize < 30;
}

// Knob steps: how many frames apart the shown positions are.
constexpr float kEveryFrame = 1.0f;
constexpr float kOctaveStep = 8.0f;         // frames 0, 8, 16, 24, 32
// The float lies slightly above 32/7, so seven steps still truncate to frame 32 and not to 31.
constexpr float kEightPositionStep = 4.5714287f;  // 32/7: frames 0, 4, 9, 13, 18, 22, 27, 32

// Kept apart from knobStep on purpose of comparison: the tags are written out here, so an error in
// one is not repeated in the other. 28 and 32 are 4 and 8 in the second section, 24 tags on.
float stepOf(int32_t tag)
{
    if (tag == 4 || tag == 8 || tag == 28 || tag == 32)
        return kOctaveStep;
    if (tag == 60 || tag == 53)
        return kEightPositionStep;
    return kEveryFrame;
}

Expected knobAt(int32_t tag, int32_t left, int32_t top, int32_t bitmapId)
{
    return {ControlKind::kSteppedKnob, bitmapId, sized(left, top, bitmapId, kKnobGridSize), stepOf(tag)};
}

Expected switchAt(int32_t left, int32_t top, int32_t bitmapId, int32_t states)
{
    return {ControlKind::kCycleSwitch, bitmapId, sized(left, top, bitmapId, states), 0.0f, states};
}

/// The parameter controls as the layout rules place them.
std::map<int32_t, Expected> layoutFromRules()
{
    std::map<int32_t, Expected> controls;
    // The two sections have the same layout, 90 pixels apart (base 21 and 111). Their tags are 24
    // apart, except the first four, which come in pairs: 0 and 1, then 2 and 3.
    for (int32_t s = 0; s < 2; ++s) {
        const int32_t base = 21 + 90 * s;
        const int32_t shift = 24 * s;
        controls[2 * s] = knobAt(2 * s, 10, base + 2, 129);
        controls[2 * s + 1] = knobAt(2 * s + 1, 10, base + 42, 129);
        const int32_t rowLefts[] = {45, 79, 129, 176};
        const int32_t rowBitmaps[] = {131, 130, 130, 131};
        for (int32_t r = 0; r < 2; ++r) {
            for (int32_t k = 0; k < 4; ++k) {
                // For example s = 1, r = 1, k = 2 gives 24 + 4 + 4 + 2 = 34.
                const int32_t tag = shift + 4 + 4 * r + k;
                const int32_t top = base + 40 * r + (isSmallKnob(rowBitmaps[k]) ? 2 : 0);
                controls[tag] = knobAt(tag, rowLefts[k], top, rowBitmaps[k]);
            }
        }
        const int32_t filterLefts[] = {229, 275, 308, 341, 389, 444, 499, 545};
        const int32_t filterBitmaps[] = {130, 131, 131, 131, 130, 132, 133, 134};
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t tag = shift + 12 + k;
            controls[tag] = knobAt(tag, filterLefts[k], base + 20 + (isSmallKnob(filterBitmaps[k]) ? 2 : 0), filterBitmaps[k]);
        }
        // Switch tags end at shift + 26; 27 and 51 have no control.
        controls[shift + 20] = switchAt(180, base + 30, 138, 3);
        controls[shift + 21] = switchAt(180, base + 70, 138, 3);
        controls[shift + 22] = switchAt(224, base + 61, 140, 2);
        controls[shift + 23] = switchAt(239, base + 62, 139, 3);
        controls[shift + 24] = switchAt(399, base + 62, 139, 3);
        controls[shift + 25] = switchAt(454, base + 62, 139, 3);
        controls[shift + 26] = switchAt(549, base + 49, 141, 2);
    }
    // WAVE1 starts 3 rows lower and keeps its bottom.
    controls[6].rect.top += 3;
    // Skips the three rows cut off at the top, so the rest of the picture stays where it was. This
    // has to come after the loop, which sets the whole entry for tag 6.
    controls[6].imageOffsetV = 3;
    controls[60] = knobAt(60, 609, 73, 135);
    controls[61] = knobAt(61, 639, 73, 136);
    const int32_t effectLefts[] = {609, 639, 669};
    for (int32_t k = 0; k < 3; ++k) {
        controls[52 + k] = knobAt(52 + k, effectLefts[k], 118, 137);
        controls[56 + k] = knobAt(56 + k, effectLefts[k], 163, 137);
    }
    return controls;
}

TEST(ControlLayout, EveryParameterControlIsWhereTheLayoutRulesPutIt)
{
    const std::map<int32_t, Expected> rules = layoutFromRules();
    std::set<int32_t> seen;
    for (const ControlPlacement& placement : ControlLayout) {
        // The meters and the About box have tags from kNumParameters on and are tested separately.
        if (placement.tag >= kNumParameters)
            continue;
        // Fatal, because at() below would throw for an unknown tag.
        ASSERT_TRUE(rules.count(placement.tag)) << placement.tag;
        const Expected& expected = rules.at(placement.tag);
        EXPECT_EQ(placement.kind, expected.kind) << placement.tag;
        EXPECT_EQ(placement.bitmapId, expected.bitmapId) << placement.tag;
        EXPECT_EQ(placement.rect, expected.rect) << placement.tag;
        EXPECT_EQ(placement.imageOffsetV, expected.imageOffsetV) << placement.tag;
        if (expected.kind == ControlKind::kSteppedKnob)
            EXPECT_EQ(knobStep(placement.tag), expected.step) << placement.tag;
        else
            EXPECT_EQ(switchStates(placement.tag), expected.stateCount) << placement.tag;
        EXPECT_TRUE(seen.insert(placement.tag).second) << "tag twice: " << placement.tag;
    }
    // Two sections of 25 controls, 2 knobs at tags 60 and 61, and 6 effect knobs. Since each tag
    // seen is in the rules and none comes twice, this also shows that no control is missing.
    EXPECT_EQ(seen.size(), 58u);
    for (int32_t unnamed : {27, 51, 55, 59})
        EXPECT_EQ(seen.count(unnamed), 0u) << unnamed;
}

// The order matters to code that finds the meters by index: both have the same tag, so the tag
// cannot tell them apart.
TEST(ControlLayout, MetersAndAboutBoxComeFirst)
{
    EXPECT_EQ(ControlLayout[0].kind, ControlKind::kLevelMeter);
    EXPECT_EQ(ControlLayout[0].bitmapId, 142);
    EXPECT_EQ(ControlLayout[0].rect, (Rect{672, 65, 681, 99}));
    EXPECT_EQ(ControlLayout[1].bitmapId, 143);
    EXPECT_EQ(ControlLayout[1].rect, (Rect{681, 65, 690, 99}));
    EXPECT_EQ(ControlLayout[0].tag, kMeterTag);
    EXPECT_EQ(ControlLayout[1].tag, kMeterTag);
    EXPECT_EQ(ControlLayout[2].kind, ControlKind::kAboutBox);
    EXPECT_EQ(ControlLayout[2].tag, kAboutBoxTag);
    // The logo area: the background's width - 133 to its width, 50 high.
    EXPECT_EQ(ControlLayout[2].rect, (Rect{kEditorWidth - 133, 0, kEditorWidth, 50}));
    EXPECT_EQ(kAboutPictureOrigin, (Point{178, 8}));
}

// Compares for equality, not nearness: the quotient and the decimal literal must round to the same
// float.
TEST(ControlLayout, EightPositionStepIsTheFloatOf32Over7)
{
    EXPECT_EQ(knobStep(PORT_SPD), 32.0f / 7.0f);
    EXPECT_EQ(knobStep(FX1_TIME), 4.5714287f);
}

TEST(ControlLayout, CutoffVelocitySwitchLiesOverTheFilterTypeSwitchAndIsCreatedLater)
{
    for (const auto& [filterType, cutoffVelocity] : {std::pair{22, 23}, std::pair{46, 47}}) {
        size_t typeOrder = 0;
        size_t velocityOrder = 0;
        for (size_t i = 0; i < ControlLayout.size(); ++i) {
            if (ControlLayout[i].tag == filterType)
                typeOrder = i;
            if (ControlLayout[i].tag == cutoffVelocity)
                velocityOrder = i;
        }
        // The filter type switch begins at 224 and ends at 241, the velocity switch begins at 239,
        // so two columns are shared. The later entry is the one seen there.
        const Rect overlap = ControlLayout[typeOrder].rect.intersection(ControlLayout[velocityOrder].rect);
        EXPECT_EQ(overlap.left, 239);
        EXPECT_EQ(overlap.right, 241);  // columns 239 and 240
        EXPECT_LT(typeOrder, velocityOrder);
    }
}

}  // namespace
}  // namespace gorak
