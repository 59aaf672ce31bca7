#pragma once
// What the UI hands to the renderer each frame: textured triangles in window
// pixels (y down), grouped into commands by texture. The list keeps its capacity
// between frames, so a steady frame allocates nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

struct SDL_Surface;

namespace ember {

struct UIVertex {
    Vec2 pos;  // window pixels, y down
    Color color;
    Vec2 uv;  // 0..1 within the command's texture (for sprites: within the sprite)
};

// A CPU raster (text) that the renderer uploads once per revision and keeps as a
// texture. The renderer stores its texture in `texture` and how to free it in
// `release`; the raster frees it when it dies or is re-rasterised to a new size.
struct UIRaster {
    UIRaster() = default;
    UIRaster(const UIRaster&) = delete;
    UIRaster& operator=(const UIRaster&) = delete;
    ~UIRaster() { Clear(); }

    SDL_Surface* surface = nullptr;  // RGBA32 (bytes R, G, B, A), owned
    uint32_t revision = 0;           // bumped whenever the pixels change
    // Renderer side.
    uint32_t uploadedRevision = 0;
    void* texture = nullptr;
    std::function<void(void*)> release;
    // Its place on the interface's shared page (see UIPage), valid while the page's
    // packing is still `pageGeneration`; `pageRevision` is the revision it holds.
    IntRect pageSlot{};
    uint32_t pageGeneration = 0;
    uint32_t pageRevision = 0;

    void ReleaseTexture() {
        if (texture && release) release(texture);
        texture = nullptr;
        uploadedRevision = 0;
    }
    void SetSurface(SDL_Surface* s);  // takes ownership, frees the previous one
    void Clear() { SetSurface(nullptr); }
    int width() const;
    int height() const;
};

enum class UITextureKind : uint8_t { None, Sprite, Raster };

struct UIDrawCommand {
    UITextureKind kind = UITextureKind::None;
    const std::string* sprite = nullptr;  // atlas sprite name (kind == Sprite)
    UIRaster* raster = nullptr;           // kind == Raster
    int firstIndex = 0;
    int indexCount = 0;
};

class UIDrawList {
public:
    UIDrawList() {
        vertices_.reserve(4096);
        indices_.reserve(8192);
        commands_.reserve(256);
    }
    void Clear() {
        vertices_.clear();
        indices_.clear();
        commands_.clear();
    }
    // Starts (or continues, when the texture is the same) a command; returns the
    // index of the next vertex so callers can write indices relative to it.
    int Begin(UITextureKind kind, const std::string* sprite, UIRaster* raster);
    void AddVertex(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(int a, int b, int c);

    // A polygon that is star-shaped from its first point (convex shapes, pie
    // slices): convex ones cut across their short side, others as a fan from the
    // first point; uv mapped linearly from `uvRect` (pixel rect
    // whose corners map to uv 0..1, uv y down). With `feather`, an outer ring of
    // that many pixels fades the edge out.
    void AddConvex(const Vec2* points, int count, Color color, Rect uvRect, float feather = 0);
    void AddQuad(Rect px, Color color, Rect uv = {0, 0, 1, 1});
    // The band between two outlines with matching points (a frame); `normals`
    // point outwards and carry the optional feathering of both edges.
    void AddRing(const Vec2* outer, const Vec2* inner, const Vec2* normals, int count, Color color,
                 Rect uvRect, float feather = 0);

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<UIDrawCommand>& commands() const { return commands_; }

private:
    // n - 2 triangles over the convex polygon of `count` points added at `base`.
    void TriangulateConvex(const Vec2* points, int count, int base);
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
    std::vector<UIDrawCommand> commands_;
};

// Helpers for building the convex outlines of UI shapes. Every function writes
// into `out` (cleared first) and keeps its capacity.
namespace uishape {
// How far, in pixels, a corner's outline may stray from its true arc. Under the
// one-pixel feather a quarter pixel does not show, and every segment fewer is three
// triangles the software rasteriser does not set up.
constexpr float kArcTolerance = 0.25f;
// Segments for a quarter circle of `radius` pixels: no more than keep a chord's
// bulge within kArcTolerance (so large panels and round faces stop at 7-9), no more
// than one per three pixels of radius (so small corners keep what they had), and at
// least `fewest`. The arcs' inner points are lifted so the chords cross the arc,
// which halves the outline's error either side.
int CornerSegments(float radius, int fewest);
// Rounded rectangle in pixels; radius is clamped to half the shorter side.
void RoundedRect(Rect r, float radius, std::vector<Vec2>& out);
// Outer and inner outlines of a rounded frame `width` thick, point for point,
// with the outward normal of each pair.
void RoundedRing(Rect r, float radius, float width, std::vector<Vec2>& outer, std::vector<Vec2>& inner,
                 std::vector<Vec2>& normals);
// Keeps the part of a convex polygon where dot(p, n) <= d.
void ClipHalfPlane(const std::vector<Vec2>& in, Vec2 n, float d, std::vector<Vec2>& out);
// The pie slice of a convex polygon around `centre`, starting at angle `startDeg`
// (0 = up, screen y down) and sweeping `amount` of a full turn.
void RadialSlice(const std::vector<Vec2>& in, Vec2 centre, float startDeg, float amount, bool clockwise,
                 std::vector<Vec2>& out);
// Area of a simple polygon (absolute value).
float Area(const std::vector<Vec2>& poly);
}  // namespace uishape

}  // namespace ember
