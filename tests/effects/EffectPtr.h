#pragma once
// An effect record owned by a test: released with the effect's own destroy.

#include <memory>

namespace gorak::testing {

struct EffectDeleter {
    template <typename Effect>
    void operator()(Effect* effect) const
    {
        destroy(effect);
    }
};

template <typename Effect>
using EffectPtr = std::unique_ptr<Effect, EffectDeleter>;

}  // namespace gorak::testing
