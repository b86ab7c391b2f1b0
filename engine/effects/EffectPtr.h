#pragma once
// An owning handle for an effect record: released with the effect's own destroy, which accepts
// an absent record.

#include <memory>

namespace gorak {

struct EffectDeleter {
    template <typename Effect>
    void operator()(Effect* effect) const
    {
        destroy(effect);
    }
};

template <typename Effect>
using EffectPtr = std::unique_ptr<Effect, EffectDeleter>;

}  // namespace gorak
