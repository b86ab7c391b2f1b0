/*
 * Sets up a plug-in whose editor draws into an off-screen window, and compares areas of that
 * window with the bitmaps they should come from. A test sets parameters, calls openEditor and then
 * asks one of the shows functions. These look up the control's placement, work out for each pixel
 * which bitmap pixel belongs there, and leave the comparison to compareArea. The bitmaps are
 * decoded apart from the editor's own controls, so the expected picture does not pass through the
 * drawing code under test.
 */
#include "tests/editor/EditorFixture.h"

#include <sstream>

namespace gorak::testing {

// An unknown tag is reported as a failure, but the first entry is still returned, so the caller
// has a valid reference and the test runs on to its end. The result refers into ControlLayout
// itself, which coveredByLaterControl depends on.
const ControlPlacement& placementOf(int32_t tag)
{
    for (const ControlPlacement& placement : ControlLayout) {
        if (placement.tag == tag)
            return placement;
    }
    ADD_FAILURE() << "no control with tag " << tag;
    return ControlLayout[0];
}

// Creates the plug-in but does not open the window, so a test can set parameters first and see
// them in the first picture.
void EditorFixture::SetUp()
{
    background = artwork.decoded(kBackgroundBitmapId);
    plugin = std::make_unique<SynthPlugin>(&host, services());
    ASSERT_NE(plugin->getSynthEditor(), nullptr);
}

EditorServices EditorFixture::services()
{
    EditorServices result = defaultEditorServices();
    result.bitmapSource = artwork.source();
    // The factory gets the address of window, through which the tests later read what was
    // presented.
    result.windowFactory = offscreenWindowFactory(&window);
    return result;
}

void EditorFixture::openEditor()
{
    // A failure here leaves only this function; the test body goes on after the call.
    ASSERT_TRUE(editor().open(nullptr));
    // Drops the calls made while opening, so a test counts only those it causes itself.
    host.calls.clear();
}

namespace {

/// True when a control created after the one with this placement covers the point.
bool coveredByLaterControl(const ControlPlacement& placement, Point where)
{
    bool later = false;
    for (const ControlPlacement& other : ControlLayout) {
        if (later && other.rect.contains(where))
            return true;
        // Set after the check above, so the control never counts as covering itself. The
        // comparison is by address: placement must be the entry in ControlLayout, not a copy.
        later = later || &other == &placement;
    }
    return false;
}

/// Compares area of the screen with expected(h, v), reporting the first difference; pixels that
/// a later control covers are left out when a placement is given.
template <typename Expected>
::testing::AssertionResult compareArea(const DrawContext& screen, const Rect& area, Expected expected,
                                       const ControlPlacement* placement = nullptr)
{
    // Right and bottom lie outside the area, as in all rectangles here; an empty area therefore
    // succeeds.
    for (int32_t v = area.top; v < area.bottom; ++v) {
        for (int32_t h = area.left; h < area.right; ++h) {
            if (placement != nullptr && coveredByLaterControl(*placement, Point{h, v}))
                continue;
            const uint32_t want = expected(h, v);
            if (screen.pixel(h, v) != want) {
                std::ostringstream message;
                message << "pixel " << h << "," << v << " is " << std::hex << screen.pixel(h, v) << ", expected " << want;
                return ::testing::AssertionFailure() << message.str();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult EditorFixture::showsKnobFrame(int32_t tag, int32_t frameIndex)
{
    const ControlPlacement& placement = placementOf(tag);
    const BitmapPtr strip = artwork.decoded(placement.bitmapId);
    const int32_t frameWidth = strip->width() / kKnobGridSize;
    const int32_t frameHeight = strip->height() / kKnobGridSize;
    const Rect& rect = placement.rect;
    return compareArea(screen(), rect, [&](int32_t h, int32_t v) {
        // The frame number gives column and row in the grid by remainder and quotient.
        // imageOffsetV skips rows that the control does not show, 3 for WAVE1 and 0 for the other
        // knobs.
        const uint32_t source = strip->pixel(frameWidth * (frameIndex % kKnobGridSize) + h - rect.left,
                                             placement.imageOffsetV + frameHeight * (frameIndex / kKnobGridSize) + v - rect.top);
        // Magenta stands for transparent, so the panel is expected at those pixels.
        return source == kMagenta ? backgroundPixel(h, v) : source;
    }) << " (tag " << tag << ", frame " << frameIndex << ")";
}

::testing::AssertionResult EditorFixture::showsSwitchState(int32_t tag, int32_t state)
{
    const ControlPlacement& placement = placementOf(tag);
    const BitmapPtr lamps = artwork.decoded(placement.bitmapId);
    const int32_t stateHeight = lamps->height() / switchStates(tag);
    const Rect& rect = placement.rect;
    return compareArea(screen(), rect, [&](int32_t h, int32_t v) {
        // States are stacked from the top, state 0 first. Switches have no transparent colour, but
        // passing the placement leaves out the columns that a later switch covers.
        return lamps->pixel(h - rect.left, state * stateHeight + v - rect.top);
    }, &placement) << " (tag " << tag << ", state " << state << ")";
}

::testing::AssertionResult EditorFixture::showsMeterLit(int32_t meter, int32_t litRows)
{
    // The meters share a tag, so they are found by their position at the front of the layout;
    // meter must be 0 or 1.
    const ControlPlacement& placement = ControlLayout[static_cast<size_t>(meter)];
    const BitmapPtr bar = artwork.decoded(placement.bitmapId);
    const Rect& rect = placement.rect;
    const int32_t split = rect.bottom - litRows;
    return compareArea(screen(), rect, [&](int32_t h, int32_t v) {
        // The bitmap holds the dark bar at its top and the lit one at its bottom. Lit rows are
        // counted up from the bottom edge: with 17 lit and the bottom at 99, rows 82 to 98 come
        // from the lit bar, row 98 from the last bitmap row.
        return v < split ? bar->pixel(h - rect.left, v - rect.top) : bar->pixel(h - rect.left, bar->height() - (rect.bottom - v));
    }) << " (meter " << meter << ", " << litRows << " lit)";
}

::testing::AssertionResult EditorFixture::showsBackground(const Rect& area)
{
    return compareArea(screen(), area, [&](int32_t h, int32_t v) { return backgroundPixel(h, v); });
}

void EditorFixture::click(Point where, int32_t buttons)
{
    frame().mouseDown(where, buttons);
    // The left button is already up when the release is reported, so its bit is taken out; the
    // other bits stay as they were.
    frame().mouseUp(where, buttons & ~kLButton);
}

}  // namespace gorak::testing
