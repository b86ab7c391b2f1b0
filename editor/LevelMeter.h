#pragma once
// A segment bar showing an output level; display only. Its bitmap is twice the bar's height:
// the upper half the bar with every segment dark, the lower half with every segment lit.

#include "gui/Control.h"

#include <array>
#include <cstdint>

namespace gorak {

constexpr int32_t kMeterLevelCount = 6;

/// Lit pixels from the bottom for levels 1 to 6.
using LitHeightTable = std::array<int8_t, kMeterLevelCount>;
inline constexpr LitHeightTable kMeterLitHeights = {7, 12, 17, 22, 27, 34};

class LevelMeter : public Control {
public:
    LevelMeter(const Rect& size, ControlListener* listener, int32_t tag, int32_t levelCount, BitmapPtr bitmap,
               const LitHeightTable& litHeights);

    void draw(DrawContext& context) override;

    /// 0 (dark) to levelCount, from the value clamped to 0..1.
    int32_t shownLevel() const;
    /// Rows lit from the bottom of the bar.
    int32_t litHeight() const;

private:
    int32_t levelCount;
    float levelScale;
    const LitHeightTable& litHeights;
};

}  // namespace gorak
