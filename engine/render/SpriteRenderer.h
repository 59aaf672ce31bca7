#pragma once
// Draws one atlas sprite with the object's world transform (position, rotation,
// scale; a negative scale mirrors it), tinted by `color`.
#include <cstdint>
#include <string_view>

#include "engine/core/Tintable.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace ember {

class SpriteRenderer : public Drawable, public Tintable {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(const Sprite* s) : sprite(s) {}
    explicit SpriteRenderer(std::string_view spriteName);

    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    // Size in world units before the transform's scale; zero means the sprite's own size.
    Vec2 size{0, 0};

    void SetSprite(std::string_view name);
    Color GetTint() const override { return color; }
    void SetTint(Color c) override { color = c; }
    Vec2 drawSize() const;

    void Draw(const DrawContext& ctx) override;
    bool GetWorldBounds(WorldBounds& out) const override;
    bool GetDrawnBounds(WorldBounds& out) const override;
    bool WantsUpdate() const override { return false; }

private:
    // The visibility pass asks for the bounds of every shown sprite each frame, and
    // most of them stand still: the last answer is kept with what it was made from.
    struct BoundsKey {
        uint32_t revision = 0;
        const Sprite* sprite = nullptr;
        Vec2 size;
        Vec2 pivot;
    };
    mutable BoundsKey boundsKey_;
    mutable WorldBounds bounds_;
    mutable bool boundsKept_ = false;
};

}  // namespace ember
