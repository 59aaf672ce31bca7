#include "engine/render/SoftLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace ember {

namespace {
int Wrap(int i, int n) {
    const int m = i % n;
    return m < 0 ? m + n : m;
}

// What a linear filter reads at texture point (u, v) of the page, clamped to its
// edges as the device's textures are: straight RGBA in 0..1.
Color SampleLinear(const Image& page, float u, float v) {
    const float x = u * float(page.width) - 0.5f, y = v * float(page.height) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    const int x0 = int(fx), y0 = int(fy);
    auto texel = [&](int px, int py) {
        const uint8_t* p = page.At(std::clamp(px, 0, page.width - 1), std::clamp(py, 0, page.height - 1));
        return Color(float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f, float(p[3]) / 255.0f);
    };
    const Color a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
    auto mix = [](float p, float q, float t) { return p + (q - p) * t; };
    auto bilinear = [&](float Color::*ch) {
        const float top = mix(a.*ch, b.*ch, tx);
        const float bottom = mix(c.*ch, d.*ch, tx);
        return mix(top, bottom, ty);
    };
    return Color(bilinear(&Color::r), bilinear(&Color::g), bilinear(&Color::b), bilinear(&Color::a));
}
}  // namespace

void SoftLayer::AddStamp(const Sprite* sprite, Vec2 center, Vec2 size, Color tint) {
    if (!sprite) return;
    stamps_.push_back({sprite, center, size, tint});
    baked_ = false;
}

void SoftLayer::Blend(const Image& page, const Stamp& s, Vec2 point, Color& out) const {
    const Sprite& sp = *s.sprite;
    // Every copy of the stamp a period away that reaches the point counts, so the
    // picture is the same across the period's edges.
    for (int ox = -1; ox <= 1; ++ox)
        for (int oy = -1; oy <= 1; ++oy) {
            const float left = s.center.x + float(ox) * period.x - s.size.x * sp.pivot.x;
            const float bottom = s.center.y + float(oy) * period.y - s.size.y * sp.pivot.y;
            const float fu = (point.x - left) / s.size.x, fv = (point.y - bottom) / s.size.y;
            if (fu < 0 || fu > 1 || fv < 0 || fv > 1) continue;
            // Texture v runs top to bottom while the sprite's y runs bottom to top.
            const Color t = SampleLinear(page, sp.uvMin.x + (sp.uvMax.x - sp.uvMin.x) * fu,
                                         sp.uvMin.y + (sp.uvMax.y - sp.uvMin.y) * (1.0f - fv));
            const float a = t.a * s.tint.a;
            const float r = t.r * s.tint.r, g = t.g * s.tint.g, b = t.b * s.tint.b;
            if (sp.blend == BlendMode::Additive) {
                out.r += r * a;
                out.g += g * a;
                out.b += b * a;
            } else if (sp.blend == BlendMode::None) {
                out = Color(r, g, b, 1);
            } else {
                out.r = r * a + out.r * (1 - a);
                out.g = g * a + out.g * (1 - a);
                out.b = b * a + out.b * (1 - a);
            }
        }
}

void SoftLayer::Bake(const SpriteAtlas& atlas) {
    const int nx = std::max(1, cellsX), ny = std::max(1, cellsY);
    colors_.assign(size_t(nx) * size_t(ny), Color32{});
    const auto& pages = atlas.pages();
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const Vec2 point{period.x * float(i) / float(nx), period.y * float(j) / float(ny)};
            Color c(base.r, base.g, base.b, 1);
            for (const Stamp& s : stamps_)
                if (s.sprite->page >= 0 && size_t(s.sprite->page) < pages.size())
                    Blend(pages[size_t(s.sprite->page)], s, point, c);
            c.a = 1;
            colors_[size_t(j) * size_t(nx) + size_t(i)] = Color32::From(c);
        }
    baked_ = true;
}

Color32 SoftLayer::PointColor(const SpriteAtlas& atlas, int i, int j) {
    if (!baked_ || colors_.size() != size_t(std::max(1, cellsX)) * size_t(std::max(1, cellsY))) Bake(atlas);
    return colors_[size_t(Wrap(j, std::max(1, cellsY))) * size_t(std::max(1, cellsX)) +
                   size_t(Wrap(i, std::max(1, cellsX)))];
}

void SoftLayer::Draw(const DrawContext& ctx) {
    if (period.x <= 0 || period.y <= 0) return;
    const Vec3 origin = transform()->position();
    if (ctx.view.PixelsPerUnit(origin.z) <= 0) return;
    const int nx = std::max(1, cellsX), ny = std::max(1, cellsY);
    const float cw = period.x / float(nx), ch = period.y / float(ny);
    // The grid points around what the camera sees on this plane, one cell beyond.
    const Rect seen = ctx.view.VisibleRect(origin.z);
    const int i0 = int(std::floor((seen.x - origin.x) / cw)),
              i1 = int(std::ceil((seen.x + seen.w - origin.x) / cw));
    const int j0 = int(std::floor((seen.y - origin.y) / ch)),
              j1 = int(std::ceil((seen.y + seen.h - origin.y) / ch));
    const long long cols = (long long)i1 - i0, rows = (long long)j1 - j0;
    if (cols <= 0 || rows <= 0 || cols * rows > kMaxCells) return;
    const int pointsX = int(cols) + 1;
    vertices_.clear();
    indices_.clear();
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            Vertex v;
            v.position =
                ctx.view.WorldToScreen({origin.x + float(i) * cw, origin.y + float(j) * ch, origin.z});
            v.color = PointColor(ctx.atlas, i, j);
            vertices_.push_back(v);
        }
    // Rectangles of cells whose colours the rectangle's own two triangles show within
    // a level of the grid are one quad: the picture is the same, with fewer triangles
    // to set up and fewer edges, whose blocks a software rasteriser shades for every
    // triangle that crosses them. Every rectangle's edges lie on the grid's lines, so
    // no seam opens where a large one meets smaller ones.
    auto color = [&](int i, int j) { return vertices_[size_t(j * pointsX + i)].color; };
    // Whether rectangle [i0, i1] x [j0, j1] of grid points, drawn as triangles
    // (i0 j0, i1 j0, i1 j1) and (i0 j0, i1 j1, i0 j1), shows each point's colour.
    auto fits = [&](int i0, int i1, int j0, int j1) {
        const Color32 a = color(i0, j0), b = color(i1, j0), d = color(i0, j1), e = color(i1, j1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const float u = float(i - i0) / float(i1 - i0),
                            v = j1 > j0 ? float(j - j0) / float(j1 - j0) : 0;
                const Color32 p = color(i, j);
                auto off = [&](uint8_t Color32::*ch) {
                    const float pa = float(a.*ch), pb = float(b.*ch), pd = float(d.*ch), pe = float(e.*ch);
                    const float shown =
                        u >= v ? pa + u * (pb - pa) + v * (pe - pb) : pa + v * (pd - pa) + u * (pe - pd);
                    return std::fabs(shown - float(p.*ch)) > kSmoothLevels;
                };
                if (off(&Color32::r) || off(&Color32::g) || off(&Color32::b)) return false;
            }
        return true;
    };
    // Runs along each row first, then a run grows down over the next rows' equal runs.
    open_.clear();
    for (int r = 0; r < int(rows); ++r) {
        row_.clear();
        for (int c = 0; c < int(cols);) {
            int run = 1;
            while (c + run < int(cols) && fits(c, c + run + 1, r, r + 1)) ++run;
            row_.push_back({c, c + run, r});
            c += run;
        }
        // An open rectangle whose columns match a run of this row takes it in if the
        // grown rectangle still fits; otherwise it is closed and the run opens anew.
        size_t k = 0;
        for (Patch& run : row_) {
            while (k < open_.size() && open_[k].i0 < run.i0) ++k;
            if (k < open_.size() && open_[k].i0 == run.i0 && open_[k].i1 == run.i1 &&
                fits(run.i0, run.i1, open_[k].j0, r + 1))
                run.j0 = open_[k].j0;
        }
        for (const Patch& o : open_) {
            bool grown = false;
            for (const Patch& run : row_) grown |= run.i0 == o.i0 && run.i1 == o.i1 && run.j0 == o.j0;
            if (!grown) EmitPatch(o, r, pointsX);
        }
        open_.swap(row_);
    }
    for (const Patch& o : open_) EmitPatch(o, int(rows), pointsX);
    // Unblended: the layer is the first thing on the view and hides what lies below.
    ctx.batch.AddTriangles(TextureHandle{}, BlendMode::None, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size()));
}

void SoftLayer::EmitPatch(const Patch& rect, int rowEnd, int pointsX) {
    const int a = rect.j0 * pointsX + rect.i0, b = rect.j0 * pointsX + rect.i1;
    const int d = rowEnd * pointsX + rect.i0, e = rowEnd * pointsX + rect.i1;
    indices_.insert(indices_.end(), {a, b, e, a, e, d});
}

bool SoftLayer::GetWorldBounds(WorldBounds& out) const {
    const Vec3 o = transform()->position();
    out.rect = {o.x - period.x, o.y - period.y, 2 * period.x, 2 * period.y};
    out.z = o.z;
    return true;
}

}  // namespace ember
