#include "engine/render/DrawContext.h"

#include <cmath>

namespace ember {

namespace {
// An outline's extra triangles cost the rasteriser about as much as filling this
// many pixels: smaller savings draw the plain quad.
constexpr float kTrimMinPixels = 512.0f;
// Triangles of a fan over an outline's corners, 0 to n - 1.
constexpr int kFan[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7};
static_assert(sizeof(kFan) / sizeof(kFan[0]) == 3 * (Sprite::kMaxOutline - 2));
}  // namespace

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
    if (sprite.solid) {
        // An opaque colour covers what is under it: unblended, the rasteriser writes
        // it without reading the output first.
        const BlendMode flat = blend == BlendMode::Alpha && tint.a == 255 ? BlendMode::None : blend;
        batch.AddQuad({}, flat, corner(0, 1, 0, 0), corner(1, 1, 1, 0), corner(1, 0, 1, 1),
                      corner(0, 0, 0, 1));
        return;
    }
    // Texture v runs top to bottom while the sprite's y runs bottom to top.
    if (trimSprites && sprite.outlineCount >= 3 && blend != BlendMode::None &&
        std::fabs(r.x * u.y - r.y * u.x) * (1.0f - sprite.outlineArea) >= kTrimMinPixels) {
        const TextureHandle tex = PageTexture(sprite.page);
        Vertex v[Sprite::kMaxOutline];
        const Vec2 du{sprite.uvMax.x - sprite.uvMin.x, sprite.uvMax.y - sprite.uvMin.y};
        for (int i = 0; i < sprite.outlineCount; ++i) {
            const Vec2 f = sprite.outline[size_t(i)];
            v[i] = corner(f.x, f.y, sprite.uvMin.x + du.x * f.x, sprite.uvMin.y + du.y * (1.0f - f.y));
        }
        batch.AddTriangles(tex, blend, v, sprite.outlineCount, kFan, 3 * (sprite.outlineCount - 2));
        return;
    }
    Vertex tl = corner(0, 1, sprite.uvMin.x, sprite.uvMin.y);
    Vertex tr = corner(1, 1, sprite.uvMax.x, sprite.uvMin.y);
    Vertex br = corner(1, 0, sprite.uvMax.x, sprite.uvMax.y);
    Vertex bl = corner(0, 0, sprite.uvMin.x, sprite.uvMax.y);
    batch.AddQuad(PageTexture(sprite.page), blend, tl, tr, br, bl);
}

}  // namespace ember
