#pragma once
// What a drawer gets while the renderer draws one camera: the projection, the batch
// and the atlas. World-space drawers (sprites, trails, particles, world text) submit
// output-pixel geometry through it.
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"

namespace ember {

class SpriteAtlas;

struct DrawContext {
    const CameraView& view;
    SpriteBatch& batch;
    const SpriteAtlas& atlas;
    const TextureHandle* atlasPages;  // device texture of each atlas page
    int atlasPageCount;
    // Drawing only: where the drawable's object is drawn, relative to its transform
    // (bodies between physics steps). Drawers of single shapes add it; trails and
    // particles keep the world points they recorded.
    Vec2 offset{};
    // Large sprites with an outline are drawn as it (see Sprite::outline), where the
    // device fills what it is given; off for SDL's software renderer.
    bool trimSprites = false;

    TextureHandle PageTexture(int page) const {
        return page >= 0 && page < atlasPageCount ? atlasPages[page] : TextureHandle{};
    }
    // Draws `sprite` with its pivot at world `center`, sized `worldSize`, rotated by
    // `degrees` (counter-clockwise), mirrored when flipX/flipY. Perspective scale comes
    // from center.z.
    void DrawSprite(const Sprite& sprite, Vec3 center, Vec2 worldSize, float degrees, Color tint,
                    bool flipX = false, bool flipY = false) const;
    // General form: the sprite's unit square mapped by the world axes `right`/`up`
    // (already scaled to world units) around the pivot at `center`.
    void DrawSpriteAxes(const Sprite& sprite, Vec3 center, Vec2 right, Vec2 up, Color32 tint) const {
        DrawSpriteAxes(sprite, center, right, up, tint, sprite.blend);
    }
    void DrawSpriteAxes(const Sprite& sprite, Vec3 center, Vec2 right, Vec2 up, Color32 tint,
                        BlendMode blend) const;
};

}  // namespace ember
