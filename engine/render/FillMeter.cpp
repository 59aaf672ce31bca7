/*
 * Adds up filled area by clipping each shape to the visible box and summing what remains, without
 * rasterising anything. Reset must come first in a frame, since it sets the output size and clears
 * the viewport, clip and total. The viewport and clip set afterwards are kept as state, and each
 * later triangle or rectangle call turns them into one box in viewport coordinates.
 */
#include "engine/render/FillMeter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ember {

namespace {
// A convex polygon small enough for a triangle clipped by four edges.
struct Poly {
    // Clipping a convex shape by one edge adds at most one corner, so a triangle cut four times
    // has at most 3 + 4 = 7.
    std::array<Vec2, 8> p;
    int n = 0;
};

// Keeps the part of `in` where side(point) >= 0; `cut` finds the crossing point.
template <class Side, class Cut>
Poly ClipBy(const Poly& in, Side side, Cut cut) {
    // Each edge a-b emits a if it is inside, then the crossing if the ends lie on different sides.
    // The differing signs keep sa - sb from being zero: sa = 2 and sb = -6 cut at t = 0.25. An
    // empty polygon skips the loop, so the modulo by n is never reached with zero.
    Poly out;
    for (int i = 0; i < in.n; ++i) {
        const Vec2 a = in.p[size_t(i)], b = in.p[size_t((i + 1) % in.n)];
        const float sa = side(a), sb = side(b);
        if (sa >= 0 && out.n < 8) out.p[size_t(out.n++)] = a;
        if ((sa >= 0) != (sb >= 0) && out.n < 8) out.p[size_t(out.n++)] = cut(a, b, sa / (sa - sb));
    }
    return out;
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
}  // namespace

void FillMeter::Reset(int w, int h) {
    outputW_ = w;
    outputH_ = h;
    hasViewport_ = hasClip_ = false;
    pixels_ = 0;
}

void FillMeter::SetViewport(const IntRect* r) {
    hasViewport_ = r != nullptr;
    if (r) viewport_ = *r;
    // Like SDL, a new viewport drops the clip rectangle's meaning; callers set it again.
}

void FillMeter::SetClipRect(const IntRect* r) {
    hasClip_ = r != nullptr;
    if (r) clip_ = *r;
}

FillMeter::Box FillMeter::Visible() const {
    // In viewport coordinates: the viewport itself, cut by the clip rectangle.
    const float ox = hasViewport_ ? float(viewport_.x) : 0.0f;
    const float oy = hasViewport_ ? float(viewport_.y) : 0.0f;
    Box b{-ox, -oy, float(outputW_) - ox, float(outputH_) - oy};
    // The far edges stop at whichever ends first, viewport or output: a 960 wide viewport at x =
    // 1000 on a 1280 wide output leaves x1 = 280.
    if (hasViewport_) b = {0, 0, std::min(b.x1, float(viewport_.w)), std::min(b.y1, float(viewport_.h))};
    if (hasClip_) {
        b.x0 = std::max(b.x0, float(clip_.x));
        b.y0 = std::max(b.y0, float(clip_.y));
        b.x1 = std::min(b.x1, float(clip_.x + clip_.w));
        b.y1 = std::min(b.y1, float(clip_.y + clip_.h));
    }
    return b;
}

void FillMeter::AddTriangle(Vec2 a, Vec2 b, Vec2 c, const Box& box) {
    Poly p;
    p.p[0] = a;
    p.p[1] = b;
    p.p[2] = c;
    p.n = 3;
    p = ClipBy(
        p, [&](Vec2 v) { return v.x - box.x0; }, [](Vec2 u, Vec2 v, float t) { return Lerp(u, v, t); });
    p = ClipBy(
        p, [&](Vec2 v) { return box.x1 - v.x; }, [](Vec2 u, Vec2 v, float t) { return Lerp(u, v, t); });
    p = ClipBy(
        p, [&](Vec2 v) { return v.y - box.y0; }, [](Vec2 u, Vec2 v, float t) { return Lerp(u, v, t); });
    p = ClipBy(
        p, [&](Vec2 v) { return box.y1 - v.y; }, [](Vec2 u, Vec2 v, float t) { return Lerp(u, v, t); });
    // The shoelace sum gives twice the signed area, so either winding counts the same after abs. A
    // triangle (0,0), (10,0), (0,10) cut at x = 5 sums to 75 and adds 37.5 pixels.
    double twice = 0;
    for (int i = 0; i < p.n; ++i) {
        const Vec2 u = p.p[size_t(i)], v = p.p[size_t((i + 1) % p.n)];
        twice += double(u.x) * double(v.y) - double(v.x) * double(u.y);
    }
    pixels_ += std::abs(twice) * 0.5;
}

void FillMeter::AddTriangles(const Vertex* v, int vertexCount, const int* indices, int indexCount) {
    const Box box = Visible();
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
    if (indexCount > 0) {
        for (int i = 0; i + 2 < indexCount; i += 3) {
            const int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
            // A triangle with an index out of range is skipped whole, and the rest still count.
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
                continue;
            AddTriangle(v[i0].position, v[i1].position, v[i2].position, box);
        }
        return;
    }
    for (int i = 0; i + 2 < vertexCount; i += 3)
        AddTriangle(v[i].position, v[i + 1].position, v[i + 2].position, box);
}

void FillMeter::AddRect(const IntRect& r) {
    const Box box = Visible();
    const float w = std::min(box.x1, float(r.x + r.w)) - std::max(box.x0, float(r.x));
    const float h = std::min(box.y1, float(r.y + r.h)) - std::max(box.y0, float(r.y));
    // Both sides are tested because two negative extents would multiply to a positive area.
    if (w > 0 && h > 0) pixels_ += double(w) * double(h);
}

double FillMeter::overdraw() const {
    // An output without area reports 0 instead of dividing by zero.
    const double screen = double(outputW_) * double(outputH_);
    return screen > 0 ? pixels_ / screen : 0;
}

}  // namespace ember
