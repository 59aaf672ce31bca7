#include "engine/render/DrawContext.h"

namespace ember {

void DrawContext::DrawSprite(const Sprite& sprite, Vec3 center, Vec2 worldSize, float degrees, Color tint,
                             bool flipX, bool flipY) const {
    Vec2 right = mathf::Rotate({worldSize.x * (flipX ? -1.0f : 1.0f), 0}, degrees);
    Vec2 up = mathf::Rotate({0, worldSize.y * (flipY ? -1.0f : 1.0f)}, degrees);
    DrawSpriteAxes(sprite, center, right, up, Color32::From(tint));
}

void DrawContext::DrawSpriteAxes(const Sprite& sprite, Vec3 center, Vec2 right, Vec2 up, Color32 tint,
                                 BlendMode blend) const {
    Vec2 c;
    float ppu;
    if (!view.WorldToScreen(center, c, ppu)) return;
    // Screen y grows downwards, so world up flips sign.
    Vec2 r{right.x * ppu, -right.y * ppu};
    Vec2 u{up.x * ppu, -up.y * ppu};
    float px = sprite.pivot.x, py = sprite.pivot.y;
    auto corner = [&](float fx, float fy, float tu, float tv) {
        Vertex v;
        v.position = c + r * (fx - px) + u * (fy - py);
        v.color = tint;
        v.uv = {tu, tv};
        return v;
    };
    // Texture v runs top to bottom while the sprite's y runs bottom to top.
    Vertex tl = corner(0, 1, sprite.uvMin.x, sprite.uvMin.y);
    Vertex tr = corner(1, 1, sprite.uvMax.x, sprite.uvMin.y);
    Vertex br = corner(1, 0, sprite.uvMax.x, sprite.uvMax.y);
    Vertex bl = corner(0, 0, sprite.uvMin.x, sprite.uvMax.y);
    batch.AddQuad(PageTexture(sprite.page), blend, tl, tr, br, bl);
}

}  // namespace ember
