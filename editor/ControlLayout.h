#pragma once
// The editor window's layout as data: the 17 bitmaps it is drawn from and its 61 controls, in the
// order they are created and added to the frame (later ones lie above earlier ones; in each
// section the cutoff-velocity switch covers the two rightmost columns of the filter-type switch).

#include "engine/ParameterTable.h"
#include "gui/Geometry.h"

#include <array>
#include <cstdint>

namespace gorak {

constexpr int32_t kEditorWidth = 720;
constexpr int32_t kEditorHeight = 201;

constexpr int32_t kFirstBitmapId = 128;
constexpr int32_t kBitmapCount = 17;
constexpr int32_t kBackgroundBitmapId = 128;

struct BitmapSize {
    int32_t width;
    int32_t height;
};

/// The size each bitmap must have, by id - kFirstBitmapId; the layout relies on them.
extern const std::array<BitmapSize, kBitmapCount> EditorBitmapSizes;

enum class ControlKind { kLevelMeter, kAboutBox, kSteppedKnob, kCycleSwitch };

constexpr int32_t kKnobFrameCount = 33;
constexpr int32_t kKnobGridSize = 6;  // knob strips are 6 x 6 grids of frames

constexpr int32_t kAboutBoxTag = 62;
constexpr int32_t kMeterTag = 63;
constexpr Point kAboutPictureOrigin{178, 8};

/// Where a control lies and what it is drawn from. How many positions a knob shows and how many
/// states a switch has are the parameter table's (knobStep, switchStates).
struct ControlPlacement {
    int32_t tag;  // the parameter index for knobs and switches
    ControlKind kind;
    int32_t bitmapId;
    Rect rect;
    int32_t imageOffsetV;  // knobs: rows of each frame left out at the top
};

/// How many frames apart a parameter knob's shown positions are: 1 for a knob that follows its
/// value frame by frame, 8 for the five octaves (frames 0, 8, 16, 24, 32), 32/7 = 4.5714287 for
/// the eight marks of the time knobs (frames 0, 4, 9, 13, 18, 22, 27, 32).
constexpr float knobStep(int32_t parameter)
{
    const int32_t shown = ParameterTable[static_cast<size_t>(parameter)].shownPositions;
    return shown > 1 ? static_cast<float>(kKnobFrameCount - 1) / static_cast<float>(shown - 1) : 1.0f;
}

/// The states of a parameter's switch.
constexpr int32_t switchStates(int32_t parameter)
{
    return ParameterTable[static_cast<size_t>(parameter)].shownPositions;
}

constexpr size_t kControlCount = 61;
extern const std::array<ControlPlacement, kControlCount> ControlLayout;

}  // namespace gorak
