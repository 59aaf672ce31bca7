#pragma once
// A named region of the sprite atlas. One world unit is `pixelsPerUnit` pixels, so
// a 64 px block at 64 px per unit is one unit wide.
#include <array>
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
    // The part of the region a linear filter can read as not fully transparent, as a
    // convex outline in fractions of the region (x right, y up from the bottom, like
    // the pivot). Soft round sprites leave their corners empty: drawing the outline
    // in place of the whole rectangle fills fewer pixels and shows the same picture.
    // No outline (count 0) when it would save next to nothing.
    static constexpr int kMaxOutline = 8;
    std::array<Vec2, kMaxOutline> outline{};
    int outlineCount = 0;
    float outlineArea = 1.0f;  // of the whole region
    // Every texel of the region is opaque white, so the tint alone is the picture:
    // drawn as plain vertex colour, with crisp edges and no texel read a pixel.
    bool solid = false;

    // Natural size in world units.
    Vec2 size() const { return {float(region.w) / pixelsPerUnit, float(region.h) / pixelsPerUnit}; }
};

}  // namespace ember
