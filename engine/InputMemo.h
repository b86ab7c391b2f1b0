#pragma once
// Remembers the input a control-rate value was last computed from. The control tick recomputes
// its exponentials only when their input changed: the same computation of the same bits, under
// the same rounding (the block's truncation), gives the same number, so the stored value stands.

#include <bit>
#include <cstdint>

namespace gorak {

struct InputMemo {
    uint32_t bits = 0;
    bool valid = false;  // false: nothing remembered yet, the next input counts as changed

    /// Whether input differs from the remembered one (always, the first time); remembers it.
    bool changed(float input)
    {
        const uint32_t inputBits = std::bit_cast<uint32_t>(input);
        if (valid && inputBits == bits)
            return false;
        bits = inputBits;
        valid = true;
        return true;
    }
};

}  // namespace gorak
