/*
 * Holds the editor's bitmap sizes and control positions as constant tables and checks the
 * positions against the parameter table at compile time. SynthEditor's loadBitmaps compares each
 * loaded bitmap with EditorBitmapSizes; createControls then walks ControlLayout from top to bottom
 * and builds one control per row. The layout is written as the constexpr kLayout so that the
 * compiler can test it, and is handed on as ControlLayout.
 */
#include "editor/ControlLayout.h"

#include "engine/ParameterTable.h"

namespace gorak {

// Row i belongs to bitmap id 128 + i, so the order is fixed; a bitmap of another size makes
// loadBitmaps fail and the editor does not open. Knob strips hold 6 x 6 frames: 144 x 150 gives
// frames of 24 x 25 and 216 x 228 gives 36 x 38, the sizes of the knob rectangles in kLayout apart
// from WAVE1's 36 x 35. Lamps stack their states: 27 rows are three states of 9, 22 rows two of
// 11.
const std::array<BitmapSize, kBitmapCount> EditorBitmapSizes = {{
    {720, 201},  // 128 background
    {144, 150},  // 129 small orange knob
    {216, 228},  // 130 large yellow knob
    {144, 150},  // 131 small yellow knob
    {216, 228},  // 132 large red knob
    {216, 228},  // 133 large grey knob
    {144, 150},  // 134 small grey knob
    {144, 150},  // 135 small green knob
    {144, 150},  // 136 small pale blue knob
    {144, 150},  // 137 small blue knob
    {16, 27},    // 138 three-state lamp, pulse-width mode
    {16, 27},    // 139 three-state lamp, velocity switches
    {17, 22},    // 140 two-state push lamp, filter type
    {17, 22},    // 141 two-state push lamp, pan mode
    {9, 68},     // 142 left level meter
    {9, 68},     // 143 right level meter
    {364, 184},  // 144 about picture
}};

namespace {

// WAVE1 alone starts 3 rows lower and leaves out the top 3 rows of its frames, so the waveform
// signs printed above it stay visible.
constexpr std::array<ControlPlacement, kControlCount> kLayout = {{
    {kMeterTag, ControlKind::kLevelMeter, 142, {672, 65, 681, 99}, 0},  // left
    {kMeterTag, ControlKind::kLevelMeter, 143, {681, 65, 690, 99}, 0},  // right
    {kAboutBoxTag, ControlKind::kAboutBox, 144, {587, 0, 720, 50}, 0},
    {OSC1, ControlKind::kSteppedKnob, 129, {10, 23, 34, 48}, 0},
    {OSC2, ControlKind::kSteppedKnob, 129, {10, 63, 34, 88}, 0},
    {OCT1, ControlKind::kSteppedKnob, 131, {45, 23, 69, 48}, 0},
    {TUNE1, ControlKind::kSteppedKnob, 130, {79, 21, 115, 59}, 0},
    {WAVE1, ControlKind::kSteppedKnob, 130, {129, 24, 165, 59}, 3},
    {PWM1, ControlKind::kSteppedKnob, 131, {176, 23, 200, 48}, 0},
    {OCT2, ControlKind::kSteppedKnob, 131, {45, 63, 69, 88}, 0},
    {TUNE2, ControlKind::kSteppedKnob, 130, {79, 61, 115, 99}, 0},
    {WAVE2, ControlKind::kSteppedKnob, 130, {129, 61, 165, 99}, 0},
    {PWM2, ControlKind::kSteppedKnob, 131, {176, 63, 200, 88}, 0},
    {CUTOFF12, ControlKind::kSteppedKnob, 130, {229, 41, 265, 79}, 0},
    {RESONANCE12, ControlKind::kSteppedKnob, 131, {275, 43, 299, 68}, 0},
    {ENVMOD12, ControlKind::kSteppedKnob, 131, {308, 43, 332, 68}, 0},
    {DECAY12, ControlKind::kSteppedKnob, 131, {341, 43, 365, 68}, 0},
    {ACCENT12, ControlKind::kSteppedKnob, 130, {389, 41, 425, 79}, 0},
    {DRIVE12, ControlKind::kSteppedKnob, 132, {444, 41, 480, 79}, 0},
    {VOLUME12, ControlKind::kSteppedKnob, 133, {499, 41, 535, 79}, 0},
    {PAN12, ControlKind::kSteppedKnob, 134, {545, 43, 569, 68}, 0},
    {PWM1_MODE, ControlKind::kCycleSwitch, 138, {180, 51, 196, 60}, 0},
    {PWM2_MODE, ControlKind::kCycleSwitch, 138, {180, 91, 196, 100}, 0},
    {FLT12_TYPE, ControlKind::kCycleSwitch, 140, {224, 82, 241, 93}, 0},
    {CUTOFF12_VEL, ControlKind::kCycleSwitch, 139, {239, 83, 255, 92}, 0},
    {ACCENT12_VEL, ControlKind::kCycleSwitch, 139, {399, 83, 415, 92}, 0},
    {DRIVE12_VEL, ControlKind::kCycleSwitch, 139, {454, 83, 470, 92}, 0},
    {PAN12_MODE, ControlKind::kCycleSwitch, 141, {549, 70, 566, 81}, 0},
    {OSC3, ControlKind::kSteppedKnob, 129, {10, 113, 34, 138}, 0},
    {OSC4, ControlKind::kSteppedKnob, 129, {10, 153, 34, 178}, 0},
    {OCT3, ControlKind::kSteppedKnob, 131, {45, 113, 69, 138}, 0},
    {TUNE3, ControlKind::kSteppedKnob, 130, {79, 111, 115, 149}, 0},
    {WAVE3, ControlKind::kSteppedKnob, 130, {129, 111, 165, 149}, 0},
    {PWM3, ControlKind::kSteppedKnob, 131, {176, 113, 200, 138}, 0},
    {OCT4, ControlKind::kSteppedKnob, 131, {45, 153, 69, 178}, 0},
    {TUNE4, ControlKind::kSteppedKnob, 130, {79, 151, 115, 189}, 0},
    {WAVE4, ControlKind::kSteppedKnob, 130, {129, 151, 165, 189}, 0},
    {PWM4, ControlKind::kSteppedKnob, 131, {176, 153, 200, 178}, 0},
    {CUTOFF34, ControlKind::kSteppedKnob, 130, {229, 131, 265, 169}, 0},
    {RESONANCE34, ControlKind::kSteppedKnob, 131, {275, 133, 299, 158}, 0},
    {ENVMOD34, ControlKind::kSteppedKnob, 131, {308, 133, 332, 158}, 0},
    {DECAY34, ControlKind::kSteppedKnob, 131, {341, 133, 365, 158}, 0},
    {ACCENT34, ControlKind::kSteppedKnob, 130, {389, 131, 425, 169}, 0},
    {DRIVE34, ControlKind::kSteppedKnob, 132, {444, 131, 480, 169}, 0},
    {VOLUME34, ControlKind::kSteppedKnob, 133, {499, 131, 535, 169}, 0},
    {PAN34, ControlKind::kSteppedKnob, 134, {545, 133, 569, 158}, 0},
    {PWM3_MODE, ControlKind::kCycleSwitch, 138, {180, 141, 196, 150}, 0},
    {PWM4_MODE, ControlKind::kCycleSwitch, 138, {180, 181, 196, 190}, 0},
    {FLT34_TYPE, ControlKind::kCycleSwitch, 140, {224, 172, 241, 183}, 0},
    {CUTOFF34_VEL, ControlKind::kCycleSwitch, 139, {239, 173, 255, 182}, 0},
    {ACCENT34_VEL, ControlKind::kCycleSwitch, 139, {399, 173, 415, 182}, 0},
    {DRIVE34_VEL, ControlKind::kCycleSwitch, 139, {454, 173, 470, 182}, 0},
    {PAN34_MODE, ControlKind::kCycleSwitch, 141, {549, 160, 566, 171}, 0},
    {PORT_SPD, ControlKind::kSteppedKnob, 135, {609, 73, 633, 98}, 0},
    {MAIN_VOL, ControlKind::kSteppedKnob, 136, {639, 73, 663, 98}, 0},
    {FX1_LEV, ControlKind::kSteppedKnob, 137, {609, 118, 633, 143}, 0},
    {FX1_TIME, ControlKind::kSteppedKnob, 137, {639, 118, 663, 143}, 0},
    {FX1_FBCK, ControlKind::kSteppedKnob, 137, {669, 118, 693, 143}, 0},
    {FX2_LEV, ControlKind::kSteppedKnob, 137, {609, 163, 633, 188}, 0},
    {FX2_SIZE, ControlKind::kSteppedKnob, 137, {639, 163, 663, 188}, 0},
    {FX2_DAMP, ControlKind::kSteppedKnob, 137, {669, 163, 693, 188}, 0},
}};

/// Every parameter control is the kind of control the parameter table names for it.
constexpr bool matchesTheParameterTable(const std::array<ControlPlacement, kControlCount>& layout)
{
    // Tests rows, not coverage: a parameter with no row passes, and so does one with two, of which
    // createControls would keep only the later control in paramControls.
    for (const ControlPlacement& placement : layout) {
        const bool knob = placement.kind == ControlKind::kSteppedKnob;
        const bool lamp = placement.kind == ControlKind::kCycleSwitch;
        // Meters and the about box carry tags of their own instead of parameter indexes, so they
        // are not looked up.
        if (!knob && !lamp)
            continue;
        // Must come before the lookup, which uses the tag as an array index. createControls also
        // stores knobs and switches in paramControls by tag without a check of its own.
        if (!isParameterIndex(placement.tag))
            return false;
        const ParameterControl control = ParameterTable[static_cast<size_t>(placement.tag)].control;
        // Only knobs and lamps get this far, so one flag picks the expected kind: PWM1_MODE is
        // laid out as a kCycleSwitch, so its table entry must say kSwitch.
        if (control != (knob ? ParameterControl::kKnob : ParameterControl::kSwitch))
            return false;
    }
    return true;
}
// Stops the build when a row and the parameter table disagree. The kinds must match because
// shownPositions is read by knobStep as knob positions and by switchStates as a number of states.
static_assert(matchesTheParameterTable(kLayout));

}  // namespace

// kLayout is local to this file; this copy is the one the header declares. Its initializer is a
// constant expression, so it is filled before any dynamic initialization runs.
const std::array<ControlPlacement, kControlCount> ControlLayout = kLayout;

}  // namespace gorak
