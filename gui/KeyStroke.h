#pragma once
// A key pressed in the editor's own window, as the platform back ends hand it to the frame. The
// key numbers are those of the plug-in host interface, so the editor treats a key from its own
// window and one the host passes on alike.

#include <cstdint>

namespace gorak {

struct KeyStroke {
    int32_t character = 0;   // the character the key types, 0 for none
    uint8_t virtualKey = 0;  // one of the KeyNumber values, 0 for a key that types a character
    uint8_t modifiers = 0;   // KeyModifier bits
};

enum KeyNumber : uint8_t {
    kKeyBack = 1,
    kKeyTab = 2,
    kKeyReturn = 4,
    kKeyEscape = 10,
    kKeyLeft = 11,
    kKeyUp = 12,
    kKeyRight = 13,
    kKeyDown = 14,
};

enum KeyModifier : uint8_t {
    kKeyModifierShift = 1 << 0,
    kKeyModifierAlternate = 1 << 1,
    kKeyModifierControl = 1 << 3,
};

}  // namespace gorak
