#pragma once
// The held keys, most recent first. Touched only on the audio thread.

#include <cstdint>

namespace gorak {

struct NoteStack {
    static constexpr int32_t kMaxHeld = 20;
    static constexpr uint8_t kNoNote = 0xFF;

    uint8_t noteEntries[kMaxHeld + 1];  // 20 held notes and the overflow byte
    int32_t heldCount;
    int32_t lastHeldCount;  // heldCount after the previous note event

    /// Every entry empty, both counts 0.
    void clear();
    /// Puts note at position 0; with 20 held, the oldest drops into the overflow byte.
    void push(uint8_t note);
    /// Removes the most recent entry of note; false when it is not held.
    bool remove(uint8_t note);
    uint8_t mostRecent() const { return noteEntries[0]; }
};

}  // namespace gorak
