#include "engine/ui/UIDrawList.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ember {

void UIRaster::SetSurface(SDL_Surface* s) {
    if (surface && s && (surface->w != s->w || surface->h != s->h)) ReleaseTexture();
    if (!s) ReleaseTexture();
    if (surface) SDL_FreeSurface(surface);
    surface = s;
    ++revision;
}

int UIRaster::width() const {
    return surface ? surface->w : 0;
}
int UIRaster::height() const {
    return surface ? surface->h : 0;
}

int UIDrawList::Begin(UITextureKind kind, const std::string* sprite, UIRaster* raster) {
    bool same = !commands_.empty() && commands_.back().kind == kind && commands_.back().raster == raster &&
                (kind != UITextureKind::Sprite ||
                 (commands_.back().sprite && sprite && *commands_.back().sprite == *sprite));
    // Sprites keep their uv local to the sprite, so two sprites never share a command.
    if (kind == UITextureKind::Sprite) same = false;
    if (!same) {
        UIDrawCommand c;
        c.kind = kind;
        c.sprite = sprite;
        c.raster = raster;
        c.firstIndex = int(indices_.size());
        commands_.push_back(c);
    }
    return int(vertices_.size());
}

void UIDrawList::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    commands_.back().indexCount += 3;
}

namespace {
bool IsConvex(const Vec2* pts, int count) {
    int sign = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % count], c = pts[(i + 2) % count];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const int s = cross > 1e-4f ? 1 : cross < -1e-4f ? -1 : 0;
        if (s == 0) continue;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}
}  // namespace

void UIDrawList::TriangulateConvex(const Vec2* pts, int count, int base) {
    // Across the polygon's short side: a fan from one point of a wide pill would be
    // slivers from end to end, and a software rasteriser pays for every block each
    // long edge crosses. This zips the two chains between the ends of the long axis.
    float minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, pts[i].x);
        maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y);
        maxY = std::max(maxY, pts[i].y);
    }
    const bool alongX = maxX - minX >= maxY - minY;
    auto along = [&](int i) { return alongX ? pts[i].x : pts[i].y; };
    int lo = 0;
    for (int i = 1; i < count; ++i)
        if (along(i) < along(lo)) lo = i;
    auto next = [&](int i) { return (i + 1) % count; };
    auto prev = [&](int i) { return (i + count - 1) % count; };
    // Every triangle turns the way the outline does, as a fan's would: a rasteriser's
    // rule for shared edges assumes one winding.
    float twice = 0;
    for (int i = 0; i < count; ++i) twice += pts[i].x * pts[next(i)].y - pts[next(i)].x * pts[i].y;
    auto emit = [&](int a, int b, int c) {
        const float turn =
            (pts[b].x - pts[a].x) * (pts[c].y - pts[a].y) - (pts[c].x - pts[a].x) * (pts[b].y - pts[a].y);
        if ((turn < 0) != (twice < 0)) std::swap(b, c);
        AddTriangle(base + a, base + b, base + c);
    };
    int t = lo, u = lo;
    if (along(next(t)) <= along(prev(u)))
        t = next(t);
    else
        u = prev(u);
    for (;;) {
        const int a = next(t), b = prev(u);
        if (a == b) {
            emit(t, u, a);
            return;
        }
        if (along(a) <= along(b)) {
            emit(t, u, a);
            t = a;
        } else {
            emit(t, u, b);
            u = b;
        }
    }
}

void UIDrawList::AddConvex(const Vec2* pts, int count, Color color, Rect uvRect, float feather) {
    if (count < 3 || commands_.empty()) return;
    int base = int(vertices_.size());
    float iw = uvRect.w != 0 ? 1.0f / uvRect.w : 0;
    float ih = uvRect.h != 0 ? 1.0f / uvRect.h : 0;
    auto uvOf = [&](Vec2 p) { return Vec2{(p.x - uvRect.x) * iw, (p.y - uvRect.y) * ih}; };
    for (int i = 0; i < count; ++i) vertices_.push_back({pts[i], color, uvOf(pts[i])});
    if (IsConvex(pts, count)) {
        TriangulateConvex(pts, count, base);
    } else {
        // Star-shaped from the first point only (a pie slice past half a turn).
        for (int i = 1; i + 1 < count; ++i) AddTriangle(base, base + i, base + i + 1);
    }
    if (feather <= 0) return;
    // A one-pixel ring fading to transparent outside the outline: the software
    // renderer has no multisampling, and this keeps round corners smooth.
    float signedArea = 0;
    for (int i = 0; i < count; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % count];
        signedArea += a.x * b.y - b.x * a.y;
    }
    float outward = signedArea > 0 ? -1.0f : 1.0f;
    auto edgeNormal = [&](Vec2 a, Vec2 b) {
        Vec2 d = (b - a).Normalized();
        return Vec2{d.y, -d.x} * outward;
    };
    int ring = int(vertices_.size());
    Color clear{color.r, color.g, color.b, 0};
    for (int i = 0; i < count; ++i) {
        Vec2 prev = pts[(i + count - 1) % count], p = pts[i], next = pts[(i + 1) % count];
        Vec2 n = (edgeNormal(prev, p) + edgeNormal(p, next)).Normalized();
        Vec2 q = p + n * feather;
        vertices_.push_back({q, clear, uvOf(q)});
    }
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        AddTriangle(base + i, ring + i, ring + j);
        AddTriangle(base + i, ring + j, base + j);
    }
}

void UIDrawList::AddRing(const Vec2* outer, const Vec2* inner, const Vec2* normals, int count, Color color,
                         Rect uvRect, float feather) {
    if (count < 3 || commands_.empty()) return;
    float iw = uvRect.w != 0 ? 1.0f / uvRect.w : 0;
    float ih = uvRect.h != 0 ? 1.0f / uvRect.h : 0;
    auto uvOf = [&](Vec2 p) { return Vec2{(p.x - uvRect.x) * iw, (p.y - uvRect.y) * ih}; };
    Color clear{color.r, color.g, color.b, 0};
    // Loops from the inside out: faded inner edge, inner, outer, faded outer edge.
    const int loops = feather > 0 ? 4 : 2;
    int base = int(vertices_.size());
    for (int l = 0; l < loops; ++l)
        for (int i = 0; i < count; ++i) {
            Vec2 p;
            Color c = color;
            if (loops == 2) {
                p = l == 0 ? inner[i] : outer[i];
            } else if (l == 0 || l == 3) {
                p = l == 0 ? inner[i] - normals[i] * feather : outer[i] + normals[i] * feather;
                c = clear;
            } else {
                p = l == 1 ? inner[i] : outer[i];
            }
            vertices_.push_back({p, c, uvOf(p)});
        }
    for (int l = 0; l + 1 < loops; ++l)
        for (int i = 0; i < count; ++i) {
            int j = (i + 1) % count;
            int a = base + l * count, b = base + (l + 1) * count;
            AddTriangle(a + i, b + i, b + j);
            AddTriangle(a + i, b + j, a + j);
        }
}

void UIDrawList::AddQuad(Rect r, Color color, Rect uv) {
    if (commands_.empty()) return;
    int base = int(vertices_.size());
    vertices_.push_back({{r.x, r.y}, color, {uv.x, uv.y}});
    vertices_.push_back({{r.x + r.w, r.y}, color, {uv.x + uv.w, uv.y}});
    vertices_.push_back({{r.x + r.w, r.y + r.h}, color, {uv.x + uv.w, uv.y + uv.h}});
    vertices_.push_back({{r.x, r.y + r.h}, color, {uv.x, uv.y + uv.h}});
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

namespace uishape {

int CornerSegments(float radius, int fewest) {
    constexpr int kMost = 12;
    int bySize = int(radius / 3.0f);
    // A chord over an angle a strays radius * (1 - cos(a / 2)) from its arc.
    int byTolerance = kMost;
    if (radius > kArcTolerance) {
        const float half = std::acos(1.0f - kArcTolerance / radius);
        byTolerance = int(std::ceil(kPi * 0.25f / half));
    }
    return std::clamp(std::min(bySize, byTolerance), fewest, kMost);
}

namespace {
// How far out a corner's inner points are lifted off its arc, so that the chords
// cross it: the outline then strays as far outside at the points as inside at the
// chords' middles, half of what an inscribed outline would, and covers the same area.
float ArcLift(float radius, int segments) {
    const float c = std::cos(kPi * 0.25f / float(segments));
    return radius * (1.0f - c) / (1.0f + c);
}
}  // namespace

void RoundedRect(Rect r, float radius, std::vector<Vec2>& out) {
    out.clear();
    radius = std::max(0.0f, std::min(radius, std::min(r.w, r.h) * 0.5f));
    if (radius < 0.5f) {
        out.push_back({r.x, r.y});
        out.push_back({r.x + r.w, r.y});
        out.push_back({r.x + r.w, r.y + r.h});
        out.push_back({r.x, r.y + r.h});
        return;
    }
    const int seg = CornerSegments(radius, 3);
    const float lift = ArcLift(radius, seg);
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    // Clockwise on screen starting at the top-right corner's top edge.
    for (int c = 0; c < 4; ++c) {
        float a0 = -90.0f + 90.0f * float(c);
        for (int i = 0; i <= seg; ++i) {
            float a = (a0 + 90.0f * float(i) / float(seg)) * kDeg2Rad;
            // The arc's ends stay on it, where they meet the straight sides.
            const float reach = i == 0 || i == seg ? radius : radius + lift;
            Vec2 p{centres[c].x + std::cos(a) * reach, centres[c].y + std::sin(a) * reach};
            // Where arcs meet (a pill or a circle) the joining points coincide.
            if (!out.empty() && (p - out.back()).SqrLength() < 1e-6f) continue;
            out.push_back(p);
        }
    }
    if (out.size() > 1 && (out.front() - out.back()).SqrLength() < 1e-6f) out.pop_back();
}

void RoundedRing(Rect r, float radius, float width, std::vector<Vec2>& outer, std::vector<Vec2>& inner,
                 std::vector<Vec2>& normals) {
    outer.clear();
    inner.clear();
    normals.clear();
    width = std::max(0.0f, std::min(width, std::min(r.w, r.h) * 0.5f));
    radius = std::max(0.0f, std::min(radius, std::min(r.w, r.h) * 0.5f));
    float innerRadius = std::max(0.0f, radius - width);
    // Both outlines use the same angles, so point i of one faces point i of the other.
    const int seg = CornerSegments(radius, 1);
    // Both arcs are lifted alike, so the frame keeps its width; an inner arc too tight
    // to take the lift inside its corner takes what it can.
    const float lift = ArcLift(radius, seg);
    const float turn = std::cos(kPi * 0.5f / float(seg));
    const float innerLift = std::min(lift, innerRadius * (1.0f - turn) / turn);
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    // The inner arc is centred where the inset corner puts it.
    const Vec2 innerCentres[4] = {{r.x + r.w - width - innerRadius, r.y + width + innerRadius},
                                  {r.x + r.w - width - innerRadius, r.y + r.h - width - innerRadius},
                                  {r.x + width + innerRadius, r.y + r.h - width - innerRadius},
                                  {r.x + width + innerRadius, r.y + width + innerRadius}};
    for (int c = 0; c < 4; ++c) {
        float a0 = -90.0f + 90.0f * float(c);
        for (int i = 0; i <= seg; ++i) {
            float a = (a0 + 90.0f * float(i) / float(seg)) * kDeg2Rad;
            Vec2 n{std::cos(a), std::sin(a)};
            const bool end = i == 0 || i == seg;
            outer.push_back(centres[c] + n * (end ? radius : radius + lift));
            inner.push_back(innerCentres[c] + n * (end ? innerRadius : innerRadius + innerLift));
            normals.push_back(n);
        }
    }
}

void ClipHalfPlane(const std::vector<Vec2>& in, Vec2 n, float d, std::vector<Vec2>& out) {
    out.clear();
    const size_t count = in.size();
    for (size_t i = 0; i < count; ++i) {
        Vec2 a = in[i], b = in[(i + 1) % count];
        float da = Vec2::Dot(a, n) - d, db = Vec2::Dot(b, n) - d;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            float t = da / (da - db);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    if (out.size() < 3) out.clear();
}

namespace {
Vec2 Direction(float deg, bool clockwise) {
    float r = deg * kDeg2Rad;
    return {clockwise ? std::sin(r) : -std::sin(r), -std::cos(r)};
}
float AngleOf(Vec2 v, bool clockwise) {
    float a = std::atan2(clockwise ? v.x : -v.x, -v.y) * kRad2Deg;
    return a < 0 ? a + 360.0f : a;
}
// Where the ray from `c` along `dir` leaves the convex polygon.
Vec2 Exit(const std::vector<Vec2>& poly, Vec2 c, Vec2 dir) {
    float best = 0;
    const size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        Vec2 a = poly[i] - c, b = poly[(i + 1) % count] - c;
        Vec2 e = b - a;
        float den = dir.x * e.y - dir.y * e.x;
        if (std::fabs(den) < 1e-9f) continue;
        float t = (a.x * e.y - a.y * e.x) / den;
        float u = (a.x * dir.y - a.y * dir.x) / den;
        if (t > best && u >= -1e-4f && u <= 1 + 1e-4f) best = t;
    }
    return c + dir * best;
}
}  // namespace

void RadialSlice(const std::vector<Vec2>& in, Vec2 centre, float startDeg, float amount, bool clockwise,
                 std::vector<Vec2>& out) {
    out.clear();
    amount = mathf::Clamp01(amount);
    if (in.size() < 3 || amount <= 0) return;
    float sweep = amount * 360.0f;
    out.push_back(centre);
    out.push_back(Exit(in, centre, Direction(startDeg, clockwise)));
    // The polygon's corners inside the sweep, in angle order. Sorting (rather
    // than walking the outline) copes with either winding and repeated points.
    auto rel = [&](Vec2 p) { return mathf::Repeat(AngleOf(p - centre, clockwise) - startDeg, 360.0f); };
    for (Vec2 p : in) {
        float a = rel(p);
        if (a > 0 && a < sweep) out.push_back(p);
    }
    std::sort(out.begin() + 2, out.end(), [&](Vec2 a, Vec2 b) { return rel(a) < rel(b); });
    out.push_back(Exit(in, centre, Direction(startDeg + sweep, clockwise)));
}

float Area(const std::vector<Vec2>& p) {
    float a = 0;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

}  // namespace uishape

}  // namespace ember
