#pragma once
// What an overlap or ray query may find: colliders on the layers of a mask, and
// triggers or not. Each query carries its own, so no caller has to flip a
// world-wide switch around a call (and forget to flip it back).
#include <cstdint>

#include "engine/core/Layers.h"

namespace ember {

struct QueryFilter {
    uint32_t layerMask = Layers::kEverything;  // Layers::Mask bits
    bool hitTriggers = true;

    // A bare mask reads as "these layers, triggers included", as queries always did.
    constexpr QueryFilter(uint32_t mask = Layers::kEverything, bool triggers = true)  // NOLINT: implicit
        : layerMask(mask), hitTriggers(triggers) {}

    // Only what stops a body: triggers are left out.
    static constexpr QueryFilter Solids(uint32_t mask = Layers::kEverything) { return {mask, false}; }

    bool Accepts(int layer, bool trigger) const {
        return ((layerMask >> layer) & 1u) != 0 && (hitTriggers || !trigger);
    }
};

}  // namespace ember
