#pragma once
// A named region of the sprite atlas. One world unit is `pixelsPerUnit` pixels, so
// a 64 px block at 64 px per unit is one unit wide.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace ember {

struct Sprite {
    std::string name;
    int page = 0;            // atlas texture page
    IntRect region;          // pixels inside the page
    Vec2 uvMin, uvMax;       // the region in texture coordinates
    Vec2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left of the region
    float pixelsPerUnit = 64.0f;
    BlendMode blend = BlendMode::Alpha;  // glows draw additively

    // Natural size in world units.
    Vec2 size() const { return {float(region.w) / pixelsPerUnit, float(region.h) / pixelsPerUnit}; }
};

}  // namespace ember
