#pragma once

#include <cstdint>

namespace gorak {

constexpr int32_t kTempoDivisionCount = 7;

/// Note lengths in seconds once divided by the tempo in beats per minute: two beats, one beat,
/// and a half, quarter, eighth, sixteenth and thirty-second of a beat. Glide and delay time.
extern const float TempoDivisionTable[kTempoDivisionCount];

}  // namespace gorak
