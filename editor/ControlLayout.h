#pragma once
// The editor window's layout as data: the 17 bitmaps it is drawn from and its 61 controls, in the
// order they are created and added to the frame (later ones lie above earlier ones; in each
// section the cutoff-velocity switch covers the two rightmost columns of the filter-type switch).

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

// Knob steps: how many frames apart the shown positions are.
constexpr float kEveryFrame = 1.0f;
constexpr float kOctaveStep = 8.0f;               // frames 0, 8, 16, 24, 32
constexpr float kEightPositionStep = 32.0f / 7.0f;  // 4.5714287: frames 0, 4, 9, 13, 18, 22, 27, 32

constexpr int32_t kKnobFrameCount = 33;
constexpr int32_t kKnobGridSize = 6;  // knob strips are 6 x 6 grids of frames

constexpr int32_t kAboutBoxTag = 62;
constexpr int32_t kMeterTag = 63;
constexpr Point kAboutPictureOrigin{178, 8};

struct ControlPlacement {
    int32_t tag;  // the parameter index for knobs and switches
    ControlKind kind;
    int32_t bitmapId;
    Rect rect;
    float step;          // knobs
    int32_t stateCount;  // switches
    int32_t imageOffsetV;  // knobs: rows of each frame left out at the top
};

constexpr size_t kControlCount = 61;
extern const std::array<ControlPlacement, kControlCount> ControlLayout;

}  // namespace gorak
