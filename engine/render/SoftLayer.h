#pragma once
// A flat backdrop layer that repeats with a period in x and y: an opaque base colour
// under soft sprites (broad blurred blobs, haze), drawn as one unblended mesh whose
// vertex colours are what the sprites blend to at those points. Soft art changes
// little across a cell, so the mesh shows the picture drawing each sprite would,
// while a software rasteriser fills the view once and never reads it back. Art with
// hard edges (rocks, windows) belongs on sprites over it.
//
// The layer lies on its object's plane, unrotated and unscaled, with the period's
// origin at the object's position; it covers whatever part of that plane a camera
// sees, so it replaces the camera's own background fill.
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/render/RenderTypes.h"

namespace ember {

struct Image;
struct Sprite;
class SpriteAtlas;

class SoftLayer : public Drawable {
public:
    // Cells a view may hold before the layer gives up drawing (a view thousands of
    // periods wide): the mesh would cost more than the picture is worth.
    static constexpr int kMaxCells = 1 << 14;
    // How far (in 8-bit levels) the colour a merged quad shows may stray from a grid
    // point's own: below what a channel can show.
    static constexpr float kSmoothLevels = 2.0f;

    Vec2 period{1, 1};  // world units
    // Grid cells per period; a cell of a few world units follows a soft blob closely.
    int cellsX = 1, cellsY = 1;
    Color base{0, 0, 0, 1};  // drawn opaque whatever its alpha

    // A sprite at `center` (local units, inside or across the period's edges), sized
    // `size`, tinted, blended as the sprite blends; stamps blend in the order added.
    void AddStamp(const Sprite* sprite, Vec2 center, Vec2 size, Color tint);

    void Draw(const DrawContext& ctx) override;
    // One period around the origin each way, as far as the layer ever shows.
    bool GetWorldBounds(WorldBounds& out) const override;

    // The colour of grid point (i, j), 0 <= i < cellsX, 0 <= j < cellsY, at local
    // (i, j) cells from the origin; bakes the layer from `atlas` on first use.
    Color32 PointColor(const SpriteAtlas& atlas, int i, int j);

private:
    struct Stamp {
        const Sprite* sprite;
        Vec2 center, size;
        Color tint;
    };
    void Bake(const SpriteAtlas& atlas);
    void Blend(const Image& page, const Stamp& s, Vec2 point, Color& out) const;

    std::vector<Stamp> stamps_;
    std::vector<Color32> colors_;  // cellsX * cellsY, rows of x
    bool baked_ = false;
    // Grid points [i0, i1] along rows j0 up to the row being merged (exclusive end).
    struct Patch {
        int i0, i1, j0;
    };
    void EmitPatch(const Patch& rect, int rowEnd, int pointsX);

    std::vector<Vertex> vertices_;  // kept between frames
    std::vector<int> indices_;
    std::vector<Patch> open_, row_;  // rectangles still growing down, this row's runs
};

}  // namespace ember
