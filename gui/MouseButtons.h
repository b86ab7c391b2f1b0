#pragma once
// The mouse and modifier state that accompanies every mouse event, as one set of bits.

#include <cstdint>

namespace gorak {

enum MouseButtons : int32_t {
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
};

}  // namespace gorak
