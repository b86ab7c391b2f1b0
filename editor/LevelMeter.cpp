/*
 * Turns a level into a number of lit rows and draws the bar in two pieces, dark above and lit
 * below.
 */
#include "editor/LevelMeter.h"

namespace gorak {

LevelMeter::LevelMeter(const Rect& size, ControlListener* listener, int32_t tag, int32_t levels, BitmapPtr bitmap,
                       const LitHeightTable& heights)
    : Control(size, listener, tag, std::move(bitmap)),
      levelCount(levels < 0 ? 0 : (levels > kMeterLevelCount ? kMeterLevelCount : levels)),
      levelScale(static_cast<float>(levelCount) + 0.99f),
      litHeights(heights)
{
    setMouseEnabled(false);
}

int32_t LevelMeter::shownLevel() const
{
    // With six levels the scale is 6.99, so 1.0 gives level 6, 0.5 gives 3 and values below about
    // 0.143 stay dark.
    const auto level = static_cast<int32_t>(levelScale * getShownValue());
    return level > levelCount ? levelCount : level;
}

int32_t LevelMeter::litHeight() const
{
    const int32_t level = shownLevel();
    return level > 0 ? litHeights[static_cast<size_t>(level - 1)] : 0;
}

void LevelMeter::draw(DrawContext& context)
{
    const Rect& size = getViewSize();
    const int32_t split = size.bottom - litHeight();
    const int32_t bitmapHeight = getBitmap() != nullptr ? getBitmap()->height() : 0;
    blitBitmap(context, Rect{size.left, size.top, size.right, split}, Point{0, 0});
    // Takes the lit rows from the bitmap's end so segments line up: at level 3, 17 rows of a
    // 68-row bitmap start at row 51.
    if (split < size.bottom)
        blitBitmap(context, Rect{size.left, split, size.right, size.bottom}, Point{0, bitmapHeight - (size.bottom - split)});
    setDirty(false);
}

}  // namespace gorak
