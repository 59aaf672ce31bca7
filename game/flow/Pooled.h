#pragma once
// Pooled components: the pool membership lives in their one component base,
// Hittable (game/world/Hittable.h); this name is for the code that means the pool.
#include "game/world/Hittable.h"

namespace emberstep {

using Pooled = Hittable;

}  // namespace emberstep
