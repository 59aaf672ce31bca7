/*
 * Turns a sprite and its transform into two world-space edge vectors, used both for drawing and
 * for bounds. The bounds without flips are cached against the transform revision and sprite
 * geometry; flipped bounds are worked out afresh on each call.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteAtlas.h"

namespace ember {

SpriteRenderer::SpriteRenderer(std::string_view spriteName) : sprite(GetSprite(spriteName)) {}

void SpriteRenderer::SetSprite(std::string_view name) {
    sprite = GetSprite(name);
}

Vec2 SpriteRenderer::drawSize() const {
    // Both sides must be positive, so setting only one still gives the sprite's own size.
    if (size.x > 0 && size.y > 0) return size;
    return sprite ? sprite->size() : Vec2{1, 1};
}

void SpriteRenderer::Draw(const DrawContext& ctx) {
    if (!sprite || color.a <= 0) return;
    const Transform* t = transform();
    Vec3 s = t->lossyScale();
    Vec2 sz = drawSize();
    float rot = t->rotation();
    // The axes carry size, scale, flip and rotation together, so a negative factor mirrors the
    // sprite about its pivot.
    Vec2 right = mathf::Rotate({sz.x * s.x * (flipX ? -1.0f : 1.0f), 0}, rot);
    Vec2 up = mathf::Rotate({0, sz.y * s.y * (flipY ? -1.0f : 1.0f)}, rot);
    Vec3 center = t->position();
    center.x += ctx.offset.x;
    center.y += ctx.offset.y;
    ctx.DrawSpriteAxes(*sprite, center, right, up, Color32::From(color));
}

namespace {
// The world rectangle around a sprite quad drawn along these axes from its pivot.
WorldBounds QuadBounds(const Sprite& sprite, Vec3 c, Vec2 right, Vec2 up) {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const float fx[4] = {0, 1, 1, 0}, fy[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // Corner fractions are taken relative to the pivot: with c.x = 5, an unrotated width of 2
        // and pivot 0.5, x spans 4 to 6.
        float px = c.x + right.x * (fx[i] - sprite.pivot.x) + up.x * (fy[i] - sprite.pivot.y);
        float py = c.y + right.y * (fx[i] - sprite.pivot.x) + up.y * (fy[i] - sprite.pivot.y);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    WorldBounds out;
    out.rect = {minX, minY, maxX - minX, maxY - minY};
    out.z = c.z;
    return out;
}
}  // namespace

bool SpriteRenderer::GetWorldBounds(WorldBounds& out) const {
    if (!sprite) return false;
    const Transform* t = transform();
    Vec2 sz = drawSize();
    // A clean transform at the kept revision has not moved since the bounds were made.
    const uint32_t revision = t->worldRevision();
    // Size and pivot are public data that can change without touching the transform, so the
    // revision alone cannot validate the kept bounds.
    if (boundsKept_ && !t->worldDirty() && boundsKey_.revision == revision && boundsKey_.sprite == sprite &&
        mathf::SameBits(boundsKey_.size, sz) && mathf::SameBits(boundsKey_.pivot, sprite->pivot)) {
        out = bounds_;
        return true;
    }
    Vec3 s = t->lossyScale();
    float rot = t->rotation();
    out = QuadBounds(*sprite, t->position(), mathf::Rotate({sz.x * s.x, 0}, rot),
                     mathf::Rotate({0, sz.y * s.y}, rot));
    bounds_ = out;
    boundsKey_ = {revision, sprite, sz, sprite->pivot};
    boundsKept_ = true;
    return true;
}

bool SpriteRenderer::GetDrawnBounds(WorldBounds& out) const {
    // Without a flip both rectangles agree, so the cached path serves.
    if (!flipX && !flipY) return GetWorldBounds(out);
    if (!sprite) return false;
    // A flip mirrors the quad about its pivot, which moves it unless the pivot is central.
    const Transform* t = transform();
    // With pivot.x = 0, width 2 and position 5, flipX moves the span from 5..7 to 3..5. The result
    // stays out of the cache, whose key holds no flip state.
    Vec3 s = t->lossyScale();
    Vec2 sz = drawSize();
    float rot = t->rotation();
    out = QuadBounds(*sprite, t->position(), mathf::Rotate({sz.x * s.x * (flipX ? -1.0f : 1.0f), 0}, rot),
                     mathf::Rotate({0, sz.y * s.y * (flipY ? -1.0f : 1.0f)}, rot));
    return true;
}

}  // namespace ember
