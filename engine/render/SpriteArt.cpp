// The built-in sprites, painted with signed distance functions: each shape is a
// function giving the distance (in pixels, negative inside) to its outline, which
// yields exact anti-aliased edges, an outline band and a bevel from its gradient.
//
// The look: white to light grey bodies lit from the top left, a soft bevel, and a
// dark grey outline, so a tint gives a clean two-tone sprite in that colour.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/SpriteAtlas.h"

namespace ember {

namespace {

using Sdf = std::function<float(float, float)>;

// Shared tones (grey levels); the tint supplies the hue.
constexpr float kOutline = 0.20f;
constexpr float kFillTop = 1.00f;
constexpr float kFillBottom = 0.80f;
// Measured in shape units, so at density 4 the outline is 10 texels wide and looks the same at
// equal world size.
constexpr float kOutlineWidth = 2.5f;

// The argument order makes a NaN come out as 0, since a comparison with NaN is false. A Segment of
// no length divides 0 by 0 and then simply measures from its start point.
float Clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}
// Eases from 0 at e0 to 1 at e1 with no kink at either end: a quarter of the way gives 0.15625,
// half way 0.5. The two edges must differ, or the division has no meaning.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Premultiplied float canvas; converted to straight RGBA at the end.
struct Canvas {
    // Size in texels. Painters must loop over these but measure with U(), V() and height(), which
    // are in shape units; the two agree only at density 1.
    int w, h;
    // Texels per unit of shape space: art drawn in units of a w / density wide sprite
    // comes out the same, edges as soft, only finer.
    float density = 1.0f;
    // Starts as zeros, which is fully transparent, so a painter only touches the pixels its shapes
    // reach.
    std::vector<float> px;  // r g b a, premultiplied
    Canvas(int w_, int h_, float density_ = 1.0f)
        : w(w_), h(h_), density(density_), px(size_t(w_) * size_t(h_) * 4, 0.0f) {}
    // Pixel centre in shape space: origin at the middle, y up, units of pixels.
    float U(int x) const { return (float(x) + 0.5f) / density - float(w) * 0.5f / density; }
    // Row 0 is the top row, hence the subtraction. On a canvas 64 high V(0) is 31.5 and V(63) is
    // -31.5; at density 4, with 256 rows, V(0) is 31.875.
    float V(int y) const { return float(h) * 0.5f / density - (float(y) + 0.5f) / density; }
    // Height in shape units.
    float height() const { return float(h) / density; }
    // Takes a straight colour and lays it over what is there, so the order of calls in a painter
    // is the order of layers. White at alpha 0.5 on an empty pixel stores 0.5 grey and 0.5 alpha;
    // black at 0.5 over that leaves 0.25 and 0.75. There is no bounds check: x and y must lie on
    // the canvas.
    void Over(int x, int y, float r, float g, float b, float a) {
        if (a <= 0) return;
        float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        float k = 1 - a;
        p[0] = r * a + p[0] * k;
        p[1] = g * a + p[1] * k;
        p[2] = b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }
    // Writes w by h pixels, so the image has to be at least that large.
    void Store(Image& img) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                uint8_t* o = img.At(x, y);
                float a = p[3];
                // Adding a half rounds to the nearest level, so 0.5 becomes 128. The clamp comes
                // first because a value outside 0..1 would not fit the byte.
                auto q = [](float v) { return uint8_t(Clamp01(v) * 255.0f + 0.5f); };
                if (a <= 0) {
                    // Empty pixels are stored as white, not black. A linear filter mixes in the
                    // colour of transparent neighbours, and black ones would draw a dark fringe
                    // around each shape.
                    o[0] = o[1] = o[2] = 255;
                    o[3] = 0;
                    continue;
                }
                // Undoes the premultiplying. The pixel from the example at Over(), 0.25 grey with
                // 0.75 alpha, comes out as a third, level 85.
                o[0] = q(p[0] / a);
                o[1] = q(p[1] / a);
                o[2] = q(p[2] / a);
                o[3] = q(a);
            }
    }
};

// The sprites fill this by position in brace lists, often stopping early so that the remaining
// fields keep their defaults. Moving or inserting a field would silently change those sprites; a
// new one belongs at the end. Widths are in shape units.
struct Style {
    float top = kFillTop, bottom = kFillBottom;  // vertical fill gradient
    float outline = kOutline;
    float outlineWidth = kOutlineWidth;
    float bevel = 5.0f;  // width of the lit / shaded inner edge
    float bevelAmount = 0.16f;
    float alpha = 1.0f;  // body alpha (the outline stays opaque unless outlineAlpha)
    float outlineAlpha = 1.0f;
};

// Body with outline and bevel.
void Shape(Canvas& c, const Sdf& sdf, const Style& s = {}) {
    // The vector has length 1 (0.36 + 0.64), so its product with a unit normal stays within -1..1
    // and bevelAmount is the largest change of grey it can cause.
    const float lx = -0.6f, ly = 0.8f;  // light from the top left
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float u = c.U(x), v = c.V(y);
            float d = sdf(u, v);
            // Coverage is already zero at half a unit outside. Leaving here spares empty pixels
            // the four further distance calls the bevel makes.
            if (d > 1.0f) continue;
            // Distance becomes coverage over a ramp one shape unit wide, centred on the edge: 1 at
            // d = -0.5, a half at 0, nothing at 0.5. At density 4 that ramp spans four texels.
            float cover = Clamp01(0.5f - d);
            // The same ramp moved inward by the outline's width. With the default 2.5 it starts at
            // d = -2 and is full at -3; between the two edges lies the outline band.
            float inner = Clamp01(0.5f - (d + s.outlineWidth));
            // The gradient runs over the height of the canvas, not of the shape, so a small part
            // near the top is lighter than the same part lower down.
            float gy = Clamp01(v / c.height() + 0.5f);
            float grey = s.bottom + (s.top - s.bottom) * gy;
            // A style with no bevel skips the gradient, and the test on the width also keeps
            // Smooth() below from dividing by zero.
            if (s.bevel > 0 && s.bevelAmount > 0) {
                // Differences across one unit approximate the gradient of the distance. It points
                // outward, since distance grows that way, and so serves as the surface normal.
                float nx = sdf(u + 0.5f, v) - sdf(u - 0.5f, v);
                float ny = sdf(u, v + 0.5f) - sdf(u, v - 0.5f);
                float nl = std::sqrt(nx * nx + ny * ny);
                // In the middle of a symmetric shape the differences cancel out. Such a pixel
                // keeps its tiny normal and gets next to no bevel, instead of a division by zero.
                if (nl > 1e-4f) {
                    nx /= nl;
                    ny /= nl;
                }
                // The band is 1 where the outline ends and fades to 0 a bevel's width deeper. An
                // edge facing the light gains the full bevelAmount, 0.16 by default, and the
                // opposite edge loses as much.
                float band = 1.0f - Smooth(0.0f, s.bevel, -(d + s.outlineWidth));
                grey += s.bevelAmount * band * (nx * lx + ny * ly);
            }
            // Tone and alpha both cross from the outline's value to the body's with the same
            // weight, so a translucent body can sit inside an opaque border without a seam.
            float tone = s.outline + (grey - s.outline) * inner;
            float alpha = s.outlineAlpha + (s.alpha - s.outlineAlpha) * inner;
            c.Over(x, y, tone, tone, tone, cover * alpha);
        }
}

// Flat tone clipped by the shape, no outline.
void Flat(Canvas& c, const Sdf& sdf, float grey, float alpha = 1.0f) {
    // Calls the function before returning and keeps no copy, as Shape() does. That is why the
    // painters may pass lambdas that capture locals and loop variables by reference.
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float d = sdf(c.U(x), c.V(y));
            if (d > 1.0f) continue;
            c.Over(x, y, grey, grey, grey, Clamp01(0.5f - d) * alpha);
        }
}

// Radial light: alpha falls from the centre with the given power.
void Radial(Canvas& c, float cx, float cy, float radius, float grey, float alpha, float power) {
    // Adds a disc of light that peaks at `alpha` in the centre and is zero from `radius` outward.
    // With radius 10, alpha 0.6 and power 2, a pixel 5 units away gets 0.6 * 0.25 = 0.15.
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float du = c.U(x) - cx, dv = c.V(y) - cy;
            float t = 1.0f - std::sqrt(du * du + dv * dv) / radius;
            // Also keeps std::pow from a negative base, which gives NaN for a fractional power.
            if (t <= 0) continue;
            c.Over(x, y, grey, grey, grey, alpha * std::pow(t, power));
        }
}

// --- distance functions ---
float Circle(float u, float v, float cx, float cy, float r) {
    return std::hypot(u - cx, v - cy) - r;
}
// The half sizes hw and hh include the rounding: the box is shrunk by the radius and grown back.
// With halves of 31 and radius 14 the point (31, 0) is on the edge, while the corner (31, 31) is
// 5.8 outside. The radius should not exceed the smaller half size; equal to it, the ends become
// half circles.
float Box(float u, float v, float cx, float cy, float hw, float hh, float radius) {
    float qx = std::fabs(u - cx) - hw + radius, qy = std::fabs(v - cy) - hh + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
float Ellipse(float u, float v, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation: close enough for anti-aliasing on these sizes.
    float k = std::min(rx, ry);
    // Exact on the outline, but scaled by the shorter radius, so distances along the longer axis
    // come out too small. With radii 30 and 10 the point (33, 0) gives 1 where the true distance
    // is 3. Outlines and soft edges are thus wider at the long ends of a flat ellipse.
    return (std::hypot((u - cx) / rx, (v - cy) / ry) - 1.0f) * k;
}
// A line with round ends, r being half its thickness. The foot of the point on the line is clamped
// to the ends: for a line from (-3, 0) to (24, 0) with r = 0.8, the point (30, 0) is measured from
// the end, 6 - 0.8 = 5.2.
float Segment(float u, float v, float ax, float ay, float bx, float by, float r) {
    float px = u - ax, py = v - ay, dx = bx - ax, dy = by - ay;
    float t = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * t, py - dy * t) - r;
}
struct P {
    float x, y;
};
// Exact distance to a closed polygon (any simple polygon), sign by crossings.
float Polygon(float u, float v, const std::vector<P>& pts) {
    // Holds the smallest squared distance so far, so that a single root at the end is enough. The
    // sign starts as outside.
    float d = 1e30f, s = 1.0f;
    size_t n = pts.size();
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = pts[j].x - pts[i].x, ey = pts[j].y - pts[i].y;
        float wx = u - pts[i].x, wy = v - pts[i].y;
        float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // The sign flips for every edge that a level ray from the point crosses, so an odd number
        // of crossings means inside. One end is compared with >= and the other with <, which
        // counts a corner at exactly this height once, not twice. The corners may run either way
        // round.
        bool c1 = v >= pts[i].y, c2 = v<pts[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Corners alternate between the outer and inner radius, beginning with a tip at rotDeg. Star(5,
// 30, 13) gives ten corners 36 degrees apart, the first at (0, 30).
std::vector<P> Star(int points, float outer, float inner, float rotDeg = 90.0f) {
    std::vector<P> p;
    for (int i = 0; i < points * 2; ++i) {
        float a = (rotDeg + 180.0f * float(i) / float(points)) * kDeg2Rad;
        float r = (i % 2 == 0) ? outer : inner;
        p.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return p;
}

// Only describes the sprite: nothing is painted until d.paint runs on an image, which must be w by
// h. The size in world units is w / ppu, so 64 pixels at the default are one unit, as are the 32
// of "square" at 32.
SpriteDef Def(std::string name, int w, int h, std::function<void(Canvas&)> paint, float ppu = 64.0f,
              BlendMode blend = BlendMode::Alpha, Vec2 pivot = {0.5f, 0.5f}) {
    SpriteDef d;
    d.name = std::move(name);
    d.width = w;
    d.height = h;
    d.pixelsPerUnit = ppu;
    d.blend = blend;
    d.pivot = pivot;
    // Captures by value, because the definition outlives this call and its arguments.
    d.paint = [paint, w, h](Image& img) {
        Canvas c(w, h);
        paint(c);
        c.Store(img);
    };
    return d;
}

// The same art painted `density` times finer, sampled nearest: for sprites shown
// hundreds of pixels wide, where a software rasteriser's linear filter (four texels a
// pixel) is the dearest part of the frame. Same size in world units as at density 1.
SpriteDef FineDef(std::string name, int w, int h, float density, std::function<void(Canvas&)> paint,
                  float ppu = 64.0f, BlendMode blend = BlendMode::Alpha) {
    // Pixels and pixels per unit grow by the same factor: 64 at density 4 becomes 256 texels at
    // 256 per unit, still one world unit. The painter sees the same shape space as before, so one
    // painter can serve both Def() and FineDef().
    const int fw = int(std::lround(float(w) * density)), fh = int(std::lround(float(h) * density));
    SpriteDef d;
    d.name = std::move(name);
    d.width = fw;
    d.height = fh;
    d.pixelsPerUnit = ppu * density;
    d.blend = blend;
    d.filter = TextureFilter::Nearest;
    d.paint = [paint, fw, fh, density](Image& img) {
        Canvas c(fw, fh, density);
        paint(c);
        c.Store(img);
    };
    return d;
}

// --- the sprites ---

void PaintGear(Canvas& c, float outer, float root, int teeth, float hole) {
    auto sdf = [=](float u, float v) {
        float r = std::hypot(u, v);
        // The angle runs from -pi to pi. A full turn is added before fmod so that its argument
        // stays positive and f within 0..1; the quarter period only rotates the teeth.
        float a = std::atan2(v, u);
        float seg = 2 * kPi / float(teeth);
        float f = std::fmod(a + 2 * kPi + seg * 0.25f, seg) / seg;  // 0..1 inside one tooth period
        // Trapezoid teeth: flat top for 40 % of the period, flanks 10 % each.
        float lift = Smooth(0.0f, 0.12f, f) * (1.0f - Smooth(0.52f, 0.64f, f));
        // With radii 31 and 24 the rim stands at 31 for f from 0.12 to 0.52 and at 24 beyond 0.64,
        // with smooth flanks between.
        float edge = root + (outer - root) * lift;
        float body = r - edge;
        // Taking the larger of two distances keeps what is inside both: here, inside the rim and
        // outside the hole. At r = 5 with a hole of 7 the second term is 2, so the point is
        // outside. Shape() therefore outlines the hole as well.
        return std::max(body, -(r - hole));
    };
    Shape(c, sdf);
    // Hub ring and spokes' shadow give it weight without clutter.
    Flat(
        c, [=](float u, float v) { return std::fabs(std::hypot(u, v) - (hole + 5.0f)) - 1.2f; }, kOutline,
        0.55f);
}

// The factor s scales the corner positions, not the line widths: at 1.05 the widest corners lie at
// 28.35, while the outline keeps its 2.5 units.
void PaintGem(Canvas& c, float s) {
    // Classic cut: table on top, crown, pointed pavilion.
    std::vector<P> outline = {
        {-14 * s, 14 * s}, {14 * s, 14 * s}, {27 * s, 2 * s}, {0, -27 * s}, {-27 * s, 2 * s}};
    auto body = [outline](float u, float v) { return Polygon(u, v, outline); };
    Shape(c, body, Style{1.0f, 0.78f, kOutline, kOutlineWidth, 3.0f, 0.1f});
    // Cuts a facet to the body shrunk by the outline's width. Without it the facets, which share
    // corners with the body, would paint over the dark border.
    auto clip = [body](float d, float u, float v) { return std::max(d, body(u, v) + kOutlineWidth); };
    // The four facets leave the middle uncovered, so the table and the centre of the pavilion keep
    // the tone and bevel of the body.
    std::vector<P> crownL = {{-14 * s, 14 * s}, {-6 * s, 2 * s}, {-27 * s, 2 * s}};
    std::vector<P> crownR = {{14 * s, 14 * s}, {27 * s, 2 * s}, {6 * s, 2 * s}};
    std::vector<P> pavL = {{-27 * s, 2 * s}, {-6 * s, 2 * s}, {0, -27 * s}};
    std::vector<P> pavR = {{6 * s, 2 * s}, {27 * s, 2 * s}, {0, -27 * s}};
    Flat(
        c, [&](float u, float v) { return clip(Polygon(u, v, crownL), u, v); }, 0.86f, 0.9f);
    Flat(
        c, [&](float u, float v) { return clip(Polygon(u, v, crownR), u, v); }, 0.95f, 0.9f);
    Flat(
        c, [&](float u, float v) { return clip(Polygon(u, v, pavL), u, v); }, 0.72f, 0.9f);
    Flat(
        c, [&](float u, float v) { return clip(Polygon(u, v, pavR), u, v); }, 0.62f, 0.9f);
    // Facet edges.
    auto line = [&](float ax, float ay, float bx, float by) {
        Flat(
            c,
            [&](float u, float v) { return clip(Segment(u, v, ax * s, ay * s, bx * s, by * s, 0.6f), u, v); },
            kOutline, 0.45f);
    };
    // These end points are plain numbers that the lambda multiplies by s, unlike the facet corners
    // above, which are scaled already.
    line(-27, 2, 27, 2);
    line(-6, 2, 0, -27);
    line(6, 2, 0, -27);
    line(-14, 14, -6, 2);
    line(14, 14, 6, 2);
    // Glint.
    Flat(
        c, [&](float u, float v) { return Circle(u, v, -8 * s, 8 * s, 2.2f * s); }, 1.0f, 0.95f);
}

void PaintBrilliant(Canvas& c, int sides, float r, float tableFrac) {
    std::vector<P> outer, table;
    for (int i = 0; i < sides; ++i) {
        // The half step puts an edge at the top, not a corner: with six sides the corners nearest
        // the top are at 60 and 120 degrees.
        float a = (90.0f + 360.0f * (float(i) + 0.5f) / float(sides)) * kDeg2Rad;
        outer.push_back({std::cos(a) * r, std::sin(a) * r});
        // The table is a smaller copy of the outline, moved up by 8 % of r. For r = 30 and
        // tableFrac 0.5 its radius is 15 and its centre sits at 2.4. It keeps the same corner
        // order, which the facets rely on to join corner i to corner i.
        table.push_back({std::cos(a) * r * tableFrac, std::sin(a) * r * tableFrac + r * 0.08f});
    }
    auto body = [outer](float u, float v) { return Polygon(u, v, outer); };
    Shape(c, body, Style{1.0f, 0.75f, kOutline, kOutlineWidth, 3.0f, 0.1f});
    // Each outer edge gets a facet to the table, toned by which way it faces.
    for (int i = 0; i < sides; ++i) {
        // Wraps round, so the last facet joins the last corner to the first.
        int j = (i + 1) % sides;
        std::vector<P> facet = {outer[size_t(i)], outer[size_t(j)], table[size_t(j)], table[size_t(i)]};
        float mx = (outer[size_t(i)].x + outer[size_t(j)].x) * 0.5f,
              my = (outer[size_t(i)].y + outer[size_t(j)].y) * 0.5f;
        // The middle of an edge, seen from the centre, stands in for the way its facet faces. The
        // top edge of the hexagon gives 0.8 * 0.866 = 0.69 and a tone of 0.92; the bottom edge
        // gives 0.64.
        float lit = (-0.6f * mx + 0.8f * my) / r;  // -1..1
        float tone = 0.78f + 0.2f * lit;
        Flat(
            c, [&](float u, float v) { return std::max(Polygon(u, v, facet), body(u, v) + kOutlineWidth); },
            tone, 0.9f);
    }
    // Painted after the facets, so it covers their inner edges; the dark seams follow and lie over
    // both.
    Flat(
        c, [&](float u, float v) { return Polygon(u, v, table); }, 0.97f, 0.95f);
    for (int i = 0; i < sides; ++i) {
        P a = outer[size_t(i)], b = table[size_t(i)];
        Flat(
            c,
            [&](float u, float v) {
                return std::max(Segment(u, v, a.x, a.y, b.x, b.y, 0.55f), body(u, v) + kOutlineWidth);
            },
            kOutline, 0.4f);
    }
    Flat(
        c, [&](float u, float v) { return std::fabs(Polygon(u, v, table)) - 0.55f; }, kOutline, 0.4f);
    // Sparkle on the table.
    std::vector<P> sparkle = Star(4, r * 0.22f, r * 0.05f, 90.0f);
    // Moves the four-pointed star up and to the left of the centre: by (-6, 7.5) for r = 30.
    for (auto& p : sparkle) {
        p.x -= r * 0.2f;
        p.y += r * 0.25f;
    }
    Flat(
        c, [&](float u, float v) { return Polygon(u, v, sparkle); }, 1.0f, 1.0f);
}

// Lists the definitions without painting anything. Within a painter, later calls cover earlier
// ones, so parts go from back to front and a joint is hidden by the part drawn after it. Sprites
// drawn to point somewhere point along +x.
std::vector<SpriteDef> Build() {
    std::vector<SpriteDef> d;

    d.push_back(Def(
        "square", 32, 32,
        [](Canvas& c) {
            // The box reaches the very edge of the canvas. The outermost texel centres are at
            // 15.5, so d = -0.5 gives full coverage, and the whole sprite is opaque white with no
            // soft rim.
            Flat(
                c, [](float u, float v) { return Box(u, v, 0, 0, 16, 16, 0); }, 1.0f);
        },
        32.0f));
    d.push_back(Def("circle", 64, 64,
                    [](Canvas& c) { Shape(c, [](float u, float v) { return Circle(u, v, 0, 0, 30); }); }));
    d.push_back(Def("disc", 64, 64, [](Canvas& c) {
        Flat(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 31); }, 1.0f);
    }));
    d.push_back(Def("ring", 64, 64, [](Canvas& c) {
        // The absolute value turns a circle into a band, 6.5 units to either side of radius 24. It
        // runs from 17.5 to 30.5 and gets an outline on both rims.
        Shape(c, [](float u, float v) { return std::fabs(std::hypot(u, v) - 24.0f) - 6.5f; });
    }));
    d.push_back(Def("roundbox", 64, 64, [](Canvas& c) {
        Shape(c, [](float u, float v) { return Box(u, v, 0, 0, 31, 31, 14); });
    }));
    d.push_back(Def("box", 64, 64, [](Canvas& c) {
        // A half size of 31.5 puts the edge on the outermost texel centres, which are thus covered
        // by half.
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, 0, 31.5f, 31.5f, 5); },
            Style{1.0f, 0.82f, kOutline, 3.0f, 7.0f, 0.2f});
    }));
    d.push_back(Def("block_iron", 64, 64, [](Canvas& c) {
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, 0, 31.5f, 31.5f, 4); },
            Style{0.92f, 0.70f, kOutline, 3.0f, 6.0f, 0.22f});
        // Inset panel and rivets.
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, 0, 18, 18, 3); },
            Style{0.80f, 0.92f, 0.45f, 1.5f, 3.0f, -0.12f});
        // The two loops place four rivets at (±24, ±24), between the panel, which ends at 18, and
        // the border.
        for (float sx : {-24.0f, 24.0f})
            for (float sy : {-24.0f, 24.0f})
                Shape(
                    c, [=](float u, float v) { return Circle(u, v, sx, sy, 3.2f); },
                    Style{1.0f, 0.75f, 0.35f, 1.0f, 2.0f, 0.2f});
    }));
    d.push_back(Def("block_glass", 64, 64, [](Canvas& c) {
        Style s{1.0f, 0.9f, 0.85f, 3.0f, 4.0f, 0.1f};
        // Only the body is made translucent; outlineAlpha stays 1, so the pane has a solid frame.
        s.alpha = 0.38f;
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, 0, 31.5f, 31.5f, 4); }, s);
        // Two diagonal shine streaks.
        auto inside = [](float u, float v) { return Box(u, v, 0, 0, 28, 28, 2); };
        Flat(
            c,
            [&](float u, float v) {
                // Divided by the root of 2, this is the distance to the diagonal u + v = 14, so
                // the streak is a band 10 units wide. The larger of it and the inner box trims the
                // ends short of the frame.
                return std::max(std::fabs(u + v - 14.0f) / 1.4142f - 5.0f, inside(u, v));
            },
            1.0f, 0.55f);
        Flat(
            c,
            [&](float u, float v) {
                return std::max(std::fabs(u + v - 30.0f) / 1.4142f - 2.0f, inside(u, v));
            },
            1.0f, 0.45f);
        Flat(
            c, [](float u, float v) { return Box(u, v, -20, 20, 3, 3, 1.5f); }, 1.0f, 0.8f);
    }));
    d.push_back(Def("triangle", 64, 64, [](Canvas& c) {
        std::vector<P> t = {{0, 28}, {29, -24}, {-29, -24}};
        // Subtracting from a distance grows the shape and rounds its corners: the top corner at 28
        // reaches 30.
        Shape(c, [t](float u, float v) { return Polygon(u, v, t) - 2.0f; });
    }));
    d.push_back(Def("spike", 64, 64, [](Canvas& c) {
        // Three teeth on a base plate; a full cell, so it sits on a block like one.
        for (float x0 : {-21.0f, 0.0f, 21.0f}) {
            // Feet 21 wide, spaced 21 apart, meet exactly at -10.5 and 10.5 and fill the width
            // from -31.5 to 31.5. The base plate is painted last and reaches up to -16.5, which
            // covers the feet at -18.
            std::vector<P> t = {{x0, 28}, {x0 + 10.5f, -18}, {x0 - 10.5f, -18}};
            Shape(
                c, [t](float u, float v) { return Polygon(u, v, t) - 0.8f; },
                Style{1.0f, 0.72f, kOutline, 2.2f, 4.0f, 0.2f});
        }
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, -24, 31.5f, 7.5f, 2.5f); },
            Style{0.85f, 0.7f, kOutline, 2.2f, 3.0f, 0.15f});
    }));
    d.push_back(Def("gem", 64, 64, [](Canvas& c) { PaintGem(c, 1.05f); }));
    d.push_back(Def("supergem", 64, 64, [](Canvas& c) { PaintBrilliant(c, 6, 30.0f, 0.5f); }));
    d.push_back(Def("megagem", 96, 96, [](Canvas& c) { PaintBrilliant(c, 8, 45.0f, 0.55f); }));
    d.push_back(Def("heart", 64, 64, [](Canvas& c) {
        std::vector<P> h;
        // Traces a closed curve in 96 steps. After scaling by 1.8 and lifting by 3, the notch at
        // the top lies at y = 12, the point at the bottom at -27.6, and the sides at ±28.8.
        for (int i = 0; i < 96; ++i) {
            float t = 2 * kPi * float(i) / 96.0f;
            float x = 16 * std::pow(std::sin(t), 3.0f);
            float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            h.push_back({x * 1.8f, y * 1.8f + 3.0f});
        }
        Shape(c, [h](float u, float v) { return Polygon(u, v, h); });
        Flat(
            c, [](float u, float v) { return Ellipse(u, v, -12, 12, 5, 3.5f); }, 1.0f, 0.8f);
    }));
    // Shared by "glow" and "glow_large": the radius is in shape units, so it fills half the canvas
    // at either density.
    auto glow = [](Canvas& c) { Radial(c, 0, 0, 32, 1.0f, 1.0f, 2.2f); };
    d.push_back(Def("glow", 64, 64, glow, 64.0f, BlendMode::Additive));
    // The backdrops' lamps and embers, 60 to 190 pixels wide.
    d.push_back(FineDef("glow_large", 64, 64, 3.0f, glow, 64.0f, BlendMode::Additive));
    // The inner four fifths of the same falloff, lowered by its value at the cut so it
    // meets zero there without a step: a faint glow's rim adds a level of light at
    // most, so a glow drawn with this at four fifths of the size looks the same and
    // blends a third fewer pixels.
    d.push_back(FineDef(
        "glow_core", 64, 64, 2.0f,
        [](Canvas& c) {
            constexpr float kCut = kGlowCoreShare, kPower = 2.2f;
            // Subtracting rim and dividing by 1 - rim keeps the centre at exactly 1 and brings the
            // edge, g = 1, to exactly 0. For a share of 0.8 the rim is about 0.029, the size of
            // the step that would show otherwise.
            const float rim = std::pow(1.0f - kCut, kPower);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const float g = std::hypot(c.U(x), c.V(y)) / 32.0f;
                    if (g >= 1) continue;
                    c.Over(x, y, 1.0f, 1.0f, 1.0f, (std::pow(1.0f - kCut * g, kPower) - rim) / (1.0f - rim));
                }
        },
        64.0f, BlendMode::Additive));
    d.push_back(Def("blob", 64, 64, [](Canvas& c) {
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                float r = std::hypot(c.U(x), c.V(y)) / 30.0f;
                // The bell curve alone never reaches zero: at r = 1 it still gives 0.018. The
                // second factor fades it out between 0.85 and 1, so no faint edge is left at 30
                // units.
                c.Over(x, y, 1, 1, 1, std::exp(-4.0f * r * r) * (1.0f - Smooth(0.85f, 1.0f, r)));
            }
    }));
    d.push_back(Def("dot", 16, 16, [](Canvas& c) { Radial(c, 0, 0, 8, 1.0f, 1.0f, 1.2f); }));
    d.push_back(Def("dagger", 64, 32, [](Canvas& c) {
        // The tip is at +x. Guard, grip and pommel follow the blade in that order, each covering
        // the end of the part before it.
        std::vector<P> blade = {{30, 0}, {6, 7}, {-6, 6}, {-6, -6}, {6, -7}};
        Shape(
            c, [blade](float u, float v) { return Polygon(u, v, blade); },
            Style{1.0f, 0.78f, kOutline, 2.0f, 3.0f, 0.15f});
        Flat(
            c, [](float u, float v) { return Segment(u, v, -3, 0, 24, 0, 0.8f); }, 0.7f, 0.8f);
        Shape(
            c, [](float u, float v) { return Box(u, v, -8, 0, 3, 12, 1.5f); },
            Style{0.9f, 0.7f, kOutline, 2.0f, 2.0f, 0.1f});
        Shape(
            c, [](float u, float v) { return Box(u, v, -19, 0, 8, 3.5f, 2); },
            Style{0.7f, 0.55f, kOutline, 2.0f, 2.0f, 0.1f});
        Shape(
            c, [](float u, float v) { return Circle(u, v, -28, 0, 3.5f); },
            Style{0.95f, 0.75f, kOutline, 1.5f, 2.0f, 0.1f});
    }));
    d.push_back(Def(
        "sword", 128, 32,
        [](Canvas& c) {
            // The pivot of a quarter of the width corresponds to u = -32, inside the guard, so the
            // sword is placed by its hilt and not by its middle. The other swords below use the
            // same canvas and pivot and so fit the same hand position.
            std::vector<P> blade = {{62, 0}, {48, 8}, {-26, 8}, {-26, -8}, {48, -8}};
            Shape(
                c, [blade](float u, float v) { return Polygon(u, v, blade); },
                Style{1.0f, 0.78f, kOutline, 2.2f, 3.0f, 0.15f});
            Flat(
                c, [](float u, float v) { return Segment(u, v, -22, 0, 50, 0, 1.0f); }, 0.72f, 0.8f);
            Shape(
                c, [](float u, float v) { return Box(u, v, -30, 0, 4, 15, 2); },
                Style{0.92f, 0.7f, kOutline, 2.0f, 2.0f, 0.12f});
            Shape(
                c, [](float u, float v) { return Box(u, v, -45, 0, 12, 4.5f, 2.5f); },
                Style{0.7f, 0.55f, kOutline, 2.0f, 2.0f, 0.1f});
            for (float x : {-50.0f, -44.0f, -38.0f})
                Flat(
                    c, [=](float u, float v) { return Segment(u, v, x, -4, x, 4, 0.7f); }, kOutline, 0.5f);
            Shape(
                c, [](float u, float v) { return Circle(u, v, -59, 0, 4.5f); },
                Style{0.95f, 0.75f, kOutline, 1.8f, 2.0f, 0.1f});
        },
        64.0f, BlendMode::Alpha, {0.25f, 0.5f}));
    d.push_back(Def("gear", 64, 64, [](Canvas& c) { PaintGear(c, 31.0f, 24.0f, 10, 7.0f); }));
    d.push_back(Def("star", 64, 64, [](Canvas& c) {
        std::vector<P> s = Star(5, 30, 13);
        Shape(c, [s](float u, float v) { return Polygon(u, v, s) - 1.5f; });
    }));
    d.push_back(Def(
        "sparkle", 32, 32,
        [](Canvas& c) {
            std::vector<P> s = Star(4, 15, 3, 90.0f);
            Radial(c, 0, 0, 10, 1.0f, 0.6f, 2.0f);
            Flat(
                c, [s](float u, float v) { return Polygon(u, v, s); }, 1.0f);
        },
        64.0f, BlendMode::Additive));
    d.push_back(Def("wing", 64, 64,
                    [](Canvas& c) {
                        // Long flight feathers fanning from the shoulder (bottom right) to the tip (top
                        // left), under a covert layer that gives the wing its curved leading edge.
                        const float bx = 24, by = -22;
                        // The pivot (0.86, 0.16) lands at about (23, -22) in these units, next to
                        // the shoulder point the feathers fan from, so a wing turned about its
                        // pivot hinges there.
                        const P tips[5] = {{-30, 27}, {-29, 11}, {-22, -3}, {-10, -15}, {5, -25}};
                        // Counts down so that the topmost feather is painted last and overlaps the
                        // ones below it.
                        for (int i = 4; i >= 0; --i) {
                            float dx = tips[i].x - bx, dy = tips[i].y - by;
                            // The unit vector (ca, sa) points along the feather. Half the length
                            // plus one makes the ellipse reach a unit past both shoulder and tip:
                            // the first feather is 72.9 long and gets a half length of 37.5.
                            float len = std::hypot(dx, dy);
                            float ca = dx / len, sa = dy / len;
                            float half = len * 0.5f + 1.0f;
                            float cx = bx + dx * 0.5f, cy = by + dy * 0.5f;
                            Shape(
                                c,
                                [=](float u, float v) {
                                    // Turns the point into the feather's own frame, lu along it
                                    // and lv across, since Ellipse() only knows upright axes.
                                    float lu = (u - cx) * ca + (v - cy) * sa,
                                          lv = -(u - cx) * sa + (v - cy) * ca;
                                    return Ellipse(lu, lv, 0, 0, half, 5.5f);
                                },
                                Style{0.98f, 0.84f, kOutline, 2.0f, 3.0f, 0.1f});
                        }
                        std::vector<P> covert = {{27, -16}, {24, 2}, {12, 17}, {-6, 26}, {-24, 29},
                                                 {-12, 17}, {-2, 6}, {8, -6},  {16, -18}};
                        Shape(
                            c, [covert](float u, float v) { return Polygon(u, v, covert) - 1.0f; },
                            Style{1.0f, 0.9f, kOutline, 2.0f, 4.0f, 0.14f});
                        for (float k : {0.35f, 0.65f})
                            Flat(
                                c,
                                [=](float u, float v) {
                                    // Both ends slide with k, so the two lines follow the covert's
                                    // curve: k = 0.35 runs from (15.5, -10.5) to (4, 15). The +2
                                    // keeps them clear of the covert's border.
                                    return std::max(Segment(u, v, 26 - 30 * k, -14 + 10 * k, 18 - 40 * k,
                                                            8 + 20 * k, 0.6f),
                                                    Polygon(u, v, covert) + 2.0f);
                                },
                                kOutline, 0.35f);
                    },
                    64.0f, BlendMode::Alpha, {0.86f, 0.16f}));
    d.push_back(Def("feather", 32, 32, [](Canvas& c) {
        Shape(
            c, [](float u, float v) { return Segment(u, v, -11, -11, 11, 11, 5); },
            Style{1.0f, 0.85f, kOutline, 1.6f, 2.0f, 0.1f});
        Flat(
            c, [](float u, float v) { return Segment(u, v, -13, -13, 9, 9, 0.6f); }, kOutline, 0.6f);
    }));
    auto rock = [](Canvas& c) {
        std::vector<P> r = {{-20, 27}, {8, 30},    {27, 16},   {30, -10},
                            {16, -28}, {-14, -29}, {-29, -12}, {-30, 10}};
        auto body = [r](float u, float v) { return Polygon(u, v, r) - 1.0f; };
        Shape(c, body, Style{0.95f, 0.7f, kOutline, 2.8f, 7.0f, 0.2f});
        // The 2.8 repeats the outline width given to Shape() above. If one changes the other must
        // too, or the light and dark patches run over the border or stop short of it.
        auto clip = [body](float d0, float u, float v) { return std::max(d0, body(u, v) + 2.8f); };
        std::vector<P> lit = {{-20, 27}, {8, 30}, {2, 8}, {-24, 4}, {-30, 10}};
        // At half opacity the patches tint the shaded body and do not replace it, so gradient and
        // bevel still show through.
        Flat(
            c, [&](float u, float v) { return clip(Polygon(u, v, lit), u, v); }, 1.0f, 0.5f);
        std::vector<P> dark = {{30, -10}, {16, -28}, {-2, -14}, {14, 0}};
        Flat(
            c, [&](float u, float v) { return clip(Polygon(u, v, dark), u, v); }, 0.55f, 0.5f);
        Flat(
            c, [&](float u, float v) { return clip(Segment(u, v, -6, -6, 10, -16, 0.9f), u, v); }, kOutline,
            0.6f);
        Flat(
            c, [&](float u, float v) { return clip(Segment(u, v, -6, -6, -16, -14, 0.9f), u, v); }, kOutline,
            0.6f);
    };
    d.push_back(Def("rock", 64, 64, rock));
    // The backdrops' rocks, 90 to 340 pixels wide.
    d.push_back(FineDef("rock_large", 64, 64, 4.0f, rock));
    d.push_back(Def("crate", 64, 64, [](Canvas& c) {
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, 0, 31.5f, 31.5f, 3); },
            Style{0.92f, 0.75f, kOutline, 3.0f, 4.0f, 0.15f});
        // The recessed panel also serves as the clip for the planks and braces, which keeps them
        // off the frame.
        auto inner = [](float u, float v) { return Box(u, v, 0, 0, 24, 24, 1); };
        Flat(c, inner, 0.78f, 1.0f);
        for (float y : {-12.0f, 0.0f, 12.0f})
            Flat(
                c, [&](float u, float v) { return std::max(std::fabs(v - y) - 0.8f, inner(u, v)); }, 0.45f,
                0.7f);
        // Crossed braces: an X no glass pane or gem has, so a crate reads as one in any tint.
        for (float dir : {1.0f, -1.0f})
            Shape(
                c,
                [&](float u, float v) {
                    // A dir of -1 mirrors the brace; that one is painted second and lies over the
                    // other. Since the cut is part of the distance, the outline also runs along
                    // the trimmed ends.
                    return std::max(Segment(u, v, -22, -22 * dir, 22, 22 * dir, 4.5f), inner(u, v));
                },
                Style{0.95f, 0.82f, kOutline, 1.6f, 2.0f, 0.1f});
        for (float sx : {-26.0f, 26.0f})
            for (float sy : {-26.0f, 26.0f})
                Flat(
                    c, [=](float u, float v) { return Circle(u, v, sx, sy, 1.8f); }, kOutline, 0.8f);
    }));
    d.push_back(Def("soul", 64, 64, [](Canvas& c) {
        // Painted before the body so that the light lies behind it and shows only around its rim.
        Radial(c, 0, 0, 32, 1.0f, 0.55f, 1.6f);
        Shape(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 14); },
            Style{1.0f, 0.9f, 0.75f, 2.0f, 5.0f, 0.12f});
        Flat(
            c, [](float u, float v) { return Ellipse(u, v, -4, 5, 5, 3.5f); }, 1.0f, 0.95f);
    }));
    auto cloud = [](Canvas& c) {
        auto puff = [](float u, float v) {
            // The smallest of several distances is the distance to their union, so the puffs get
            // one outline around the whole cloud and none where they overlap.
            float d0 = Circle(u, v, -34, -6, 20);
            d0 = std::min(d0, Circle(u, v, -6, 6, 26));
            d0 = std::min(d0, Circle(u, v, 26, 0, 22));
            d0 = std::min(d0, Circle(u, v, 46, -10, 14));
            d0 = std::min(d0, Box(u, v, 4, -19, 50, 10, 10));
            return d0;
        };
        Shape(c, puff, Style{1.0f, 0.86f, 0.55f, 2.5f, 8.0f, 0.12f});
    };
    d.push_back(Def("cloud", 128, 64, cloud));
    // Backdrop clouds fill a good part of the screen, 200 to 600 pixels wide.
    d.push_back(FineDef("cloud_large", 128, 64, 4.0f, cloud));
    d.push_back(Def("hero_body", 64, 64, [](Canvas& c) {
        // A round-bellied little body, slightly wider at the bottom, with two feet.
        auto body = [](float u, float v) {
            // Two overlapping ellipses joined into one outline. The lower one is 2 units wider on
            // each side, which makes the belly.
            float b = Ellipse(u, v, 0, 3, 24, 25);
            b = std::min(b, Ellipse(u, v, 0, -6, 26, 18));
            return b;
        };
        // The feet come before the body, which hides their upper halves.
        for (float fx : {-12.0f, 12.0f})
            Shape(
                c, [=](float u, float v) { return Ellipse(u, v, fx, -25, 9, 5.5f); },
                Style{0.8f, 0.65f, kOutline, 2.2f, 2.0f, 0.1f});
        Shape(c, body, Style{1.0f, 0.78f, kOutline, 2.8f, 7.0f, 0.18f});
        Flat(
            c, [](float u, float v) { return Ellipse(u, v, 0, -9, 14, 10); }, 1.0f, 0.35f);
        Flat(
            c, [](float u, float v) { return Ellipse(u, v, -11, 16, 5, 3); }, 1.0f, 0.7f);
    }));
    d.push_back(Def("hero_eye", 32, 32, [](Canvas& c) {
        Shape(
            c, [](float u, float v) { return Ellipse(u, v, 0, 0, 9, 13); },
            Style{1.0f, 0.92f, kOutline, 1.8f, 2.0f, 0.05f});
        // The pupil is shifted 2 units towards +x, so the eye looks that way.
        Flat(
            c, [](float u, float v) { return Ellipse(u, v, 2, -1, 5, 8); }, 0.1f);
        Flat(
            c, [](float u, float v) { return Circle(u, v, 0, 3, 2.2f); }, 1.0f);
    }));
    d.push_back(Def("spirit", 64, 64, [](Canvas& c) {
        std::vector<P> g;
        // Goes from the right side over the top to the left, so that the hem can carry on from
        // there and the outline closes without crossing itself.
        for (int i = 0; i <= 24; ++i) {  // dome
            float a = kPi * float(i) / 24.0f;
            g.push_back({std::cos(a) * 24, 6 + std::sin(a) * 24});
        }
        for (int i = 0; i <= 36; ++i) {  // wavy hem, left to right
            float x = -24 + 48 * float(i) / 36.0f;
            // Three full waves across the width. The phase puts the hem at -17 on both sides,
            // directly below the ends of the dome, and it dips to -27 between.
            g.push_back({x, -22 + 5 * std::cos(x / 48.0f * 2 * kPi * 3 + kPi)});
        }
        Shape(
            c, [g](float u, float v) { return Polygon(u, v, g); },
            Style{1.0f, 0.72f, kOutline, 2.6f, 6.0f, 0.16f});
        for (float ex : {-9.0f, 9.0f})
            Flat(
                c, [=](float u, float v) { return Ellipse(u, v, ex, 6, 4.5f, 6.5f); }, 0.12f);
        for (float ex : {-10.0f, 8.0f})
            Flat(
                c, [=](float u, float v) { return Circle(u, v, ex, 8.5f, 1.5f); }, 1.0f);
    }));
    d.push_back(Def("spark", 64, 64, [](Canvas& c) {
        std::vector<P> s = Star(9, 31, 19, 80.0f);
        Radial(c, 0, 0, 32, 1.0f, 0.35f, 1.5f);
        Shape(
            c, [s](float u, float v) { return Polygon(u, v, s) - 0.5f; },
            Style{1.0f, 0.8f, kOutline, 2.2f, 4.0f, 0.15f});
        Shape(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 13); },
            Style{1.0f, 0.95f, 0.5f, 1.5f, 3.0f, 0.08f});
        Flat(
            c, [](float u, float v) { return Ellipse(u, v, 0, 0, 4, 7); }, 0.12f);
    }));
    d.push_back(Def("alien", 64, 64, [](Canvas& c) {
        Flat(
            c, [](float u, float v) { return Segment(u, v, 0, 14, 6, 27, 1.2f); }, kOutline);
        Shape(
            c, [](float u, float v) { return Circle(u, v, 6, 27, 3.5f); },
            Style{1.0f, 0.8f, kOutline, 1.5f, 2.0f, 0.1f});
        // The second term is positive below v = -1 and cuts the circle down to a dome. The saucer,
        // painted next, covers the cut edge.
        Shape(
            c, [](float u, float v) { return std::max(Circle(u, v, 0, 0, 17), -(v + 1)); },
            Style{1.0f, 0.85f, kOutline, 2.4f, 5.0f, 0.2f});
        Shape(
            c, [](float u, float v) { return Ellipse(u, v, 0, -6, 30, 10); },
            Style{0.92f, 0.68f, kOutline, 2.6f, 4.0f, 0.18f});
        for (float x : {-18.0f, 0.0f, 18.0f})
            Flat(
                c, [=](float u, float v) { return Circle(u, v, x, -8, 2.6f); }, 1.0f);
        Flat(
            c, [](float u, float v) { return Ellipse(u, v, 0, 7, 7, 5); }, 0.12f);
        Flat(
            c, [](float u, float v) { return Circle(u, v, -2, 8.5f, 1.6f); }, 1.0f);
    }));
    d.push_back(Def("chaser", 64, 64, [](Canvas& c) {
        // The nose is at +x, with a notch at the tail; the pupil sits ahead of the eye's centre on
        // the same side.
        std::vector<P> k = {{31, 0}, {4, 20}, {-24, 26}, {-14, 0}, {-24, -26}, {4, -20}};
        Shape(
            c, [k](float u, float v) { return Polygon(u, v, k); },
            Style{1.0f, 0.72f, kOutline, 2.6f, 6.0f, 0.2f});
        Shape(
            c, [](float u, float v) { return Circle(u, v, 4, 0, 10); },
            Style{1.0f, 0.95f, kOutline, 2.0f, 3.0f, 0.05f});
        Flat(
            c, [](float u, float v) { return Circle(u, v, 7, 0, 5); }, 0.1f);
        Flat(
            c, [](float u, float v) { return Circle(u, v, 5, 2.5f, 1.6f); }, 1.0f);
    }));
    d.push_back(Def("spiral", 64, 64, [](Canvas& c) {
        // Three arms winding out of a core.
        auto arms = [](float u, float v) {
            float best = 1e30f;
            for (int arm = 0; arm < 3; ++arm) {
                float prevx = 0, prevy = 0;
                for (int i = 0; i <= 24; ++i) {
                    float t = float(i) / 24.0f;
                    // The arms start 120 degrees apart and turn by 2.6 radians as the radius grows
                    // from 6 to 30. Each is a chain of 24 short lines that thins from a half width
                    // of 5.5 to 2. The whole chain is walked for every distance call, so this is
                    // one of the dearer sprites to paint.
                    float a = float(arm) * 2 * kPi / 3 + t * 2.6f;
                    float r = 6 + t * 24;
                    float x = std::cos(a) * r, y = std::sin(a) * r;
                    // The first step has no previous point and only sets one; without the test, a
                    // line from the centre would be added.
                    if (i > 0) best = std::min(best, Segment(u, v, prevx, prevy, x, y, 5.5f - 3.5f * t));
                    prevx = x;
                    prevy = y;
                }
            }
            // The core is joined to the arms in the distance itself, so no outline separates them.
            return std::min(best, Circle(u, v, 0, 0, 11));
        };
        Shape(c, arms, Style{1.0f, 0.78f, kOutline, 2.2f, 4.0f, 0.16f});
        Flat(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 5); }, 0.12f);
        Flat(
            c, [](float u, float v) { return Circle(u, v, -1.5f, 1.5f, 1.5f); }, 1.0f);
    }));
    d.push_back(Def("portal", 128, 128, [](Canvas& c) {
        Radial(c, 0, 0, 64, 1.0f, 0.45f, 1.2f);
        for (int k = 0; k < 3; ++k) {
            // The three rings lie at radii 56, 41 and 26 with half widths 4, 3 and 2, and body
            // alphas of 0.9, 0.7 and 0.5, so they fade and thin towards the centre.
            float r = 56.0f - float(k) * 15.0f;
            Shape(
                c, [=](float u, float v) { return std::fabs(std::hypot(u, v) - r) - (4.0f - float(k)); },
                Style{1.0f, 0.85f, 0.45f, 1.5f, 2.0f, 0.1f, 0.9f - 0.2f * float(k), 0.8f});
        }
        // Swirl arms.
        for (int arm = 0; arm < 4; ++arm)
            Flat(
                c,
                [=](float u, float v) {
                    float best = 1e30f, px = 0, py = 0;
                    for (int i = 0; i <= 20; ++i) {
                        float t = float(i) / 20.0f;
                        // Four arms a quarter turn apart wind from radius 8 out to 54, thinning
                        // from a half width of 3.1 to 0.6. They are unlined and translucent, so
                        // the rings show through.
                        float a = float(arm) * kPi / 2 + t * 3.0f;
                        float x = std::cos(a) * (8 + 46 * t), y = std::sin(a) * (8 + 46 * t);
                        if (i > 0) best = std::min(best, Segment(u, v, px, py, x, y, 2.5f * (1 - t) + 0.6f));
                        px = x;
                        py = y;
                    }
                    return best;
                },
                1.0f, 0.7f);
        Radial(c, 0, 0, 22, 1.0f, 0.9f, 1.5f);
    }));
    d.push_back(Def("bullet", 32, 32, [](Canvas& c) {
        Radial(c, 0, 0, 16, 1.0f, 0.5f, 1.5f);
        Shape(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 8); },
            Style{1.0f, 0.92f, 0.6f, 1.5f, 2.0f, 0.08f});
    }));
    d.push_back(Def("explosion", 64, 64, [](Canvas& c) {
        std::vector<P> s = Star(8, 31, 14, 90.0f);
        Radial(c, 0, 0, 32, 1.0f, 0.5f, 1.2f);
        Flat(
            c, [s](float u, float v) { return Polygon(u, v, s); }, 1.0f, 0.85f);
        Flat(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 10); }, 1.0f);
    }));
    d.push_back(Def("bubble", 64, 64, [](Canvas& c) {
        Style s{1.0f, 1.0f, 0.95f, 2.2f, 6.0f, 0.0f};
        // Leaves the inside nearly clear against a rim of 0.85. With a bevelAmount of 0 and equal
        // top and bottom tones the body is plain white.
        s.alpha = 0.18f;
        s.outlineAlpha = 0.85f;
        Shape(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 30); }, s);
        Flat(
            c,
            [](float u, float v) {
                // A band around radius 22, kept only where it lies more than 8 units from the
                // centre towards the upper left. What remains is a curved highlight on the lit
                // side.
                return std::max(std::fabs(std::hypot(u, v) - 22) - 2.2f, -(-u + v) / 1.4142f + 8.0f);
            },
            1.0f, 0.7f);
        Flat(
            c, [](float u, float v) { return Circle(u, v, -14, 14, 3); }, 1.0f, 0.9f);
    }));
    d.push_back(Def("arrow", 64, 64, [](Canvas& c) {
        std::vector<P> a = {{30, 0}, {6, 24}, {6, 10}, {-28, 10}, {-28, -10}, {6, -10}, {6, -24}};
        Shape(c, [a](float u, float v) { return Polygon(u, v, a) - 1.0f; });
    }));
    d.push_back(Def("shield", 64, 64, [](Canvas& c) {
        std::vector<P> s;
        for (int i = 0; i <= 32; ++i) {
            float t = float(i) / 32.0f;
            float x = -26 + 52 * t;
            // The top edge runs from left to right and sags from 26 at the corners to 22 in the
            // middle.
            s.push_back({x, 26 - 4 * std::sin(t * kPi)});
        }
        for (int i = 0; i <= 32; ++i) {
            float t = float(i) / 32.0f;  // right side down to the point and up the left
            float a = t * kPi;
            // Half an ellipse from (26, -2) through the point at (0, -30) to (-26, -2). Closing
            // the polygon adds the straight left side; the right one comes from the step between
            // the two loops.
            s.push_back({26 * std::cos(a), -2 - 28 * std::sin(a)});
        }
        Shape(c, [s](float u, float v) { return Polygon(u, v, s); });
        Flat(
            c, [](float u, float v) { return std::max(std::fabs(u) - 2.5f, std::fabs(v - 2) - 20.0f); }, 0.7f,
            0.7f);
    }));
    d.push_back(Def("lock", 64, 64, [](Canvas& c) {
        Shape(c, [](float u, float v) {
            // A ring between radii 10 and 18, cut to its upper half at v = 6. The case is painted
            // next and reaches up to 7, so it hides the cut ends.
            return std::max(std::fabs(std::hypot(u, v - 6) - 14) - 4.0f, -(v - 6));
        });
        Shape(c, [](float u, float v) { return Box(u, v, 0, -10, 22, 17, 4); });
        Flat(
            c,
            [](float u, float v) { return std::min(Circle(u, v, 0, -6, 4.5f), Box(u, v, 0, -14, 2, 6, 1)); },
            kOutline);
    }));
    d.push_back(Def(
        "beam", 64, 16,
        [](Canvas& c) {
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    // The light depends only on the distance from the middle line and is the same
                    // along u, so stretching the sprite lengthwise does not change its look.
                    float t = std::fabs(c.V(y)) / 8.0f;
                    c.Over(x, y, 1, 1, 1, std::pow(Clamp01(1 - t), 1.5f));
                }
        },
        64.0f, BlendMode::Additive));
    d.push_back(Def("gradient", 16, 64, [](Canvas& c) {
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                c.Over(x, y, 1, 1, 1, Clamp01(1.0f - (float(y) + 0.5f) / float(c.h)));
    }));
    d.push_back(Def("shard", 32, 32, [](Canvas& c) {
        std::vector<P> k = {{-12, 10}, {4, 14}, {13, -4}, {-2, -14}};
        Style st{1.0f, 0.9f, 0.85f, 1.8f, 2.0f, 0.1f};
        st.alpha = 0.55f;
        Shape(
            c, [k](float u, float v) { return Polygon(u, v, k); }, st);
        Flat(
            c, [](float u, float v) { return Segment(u, v, -6, 8, 6, 2, 1.2f); }, 1.0f, 0.8f);
    }));
    d.push_back(Def("pebble", 32, 32, [](Canvas& c) {
        std::vector<P> k = {{-12, 6}, {-4, 13}, {9, 10}, {13, -2}, {6, -12}, {-8, -11}};
        Shape(
            c, [k](float u, float v) { return Polygon(u, v, k) - 0.5f; },
            Style{0.95f, 0.7f, kOutline, 2.0f, 4.0f, 0.2f});
    }));
    d.push_back(Def(
        "halo", 64, 64,
        [](Canvas& c) {
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    float r = std::hypot(c.U(x), c.V(y));
                    // Peaks at radius 22 and reaches zero at 12 and 32; half way, at 27, the
                    // squared t gives 0.25. The test below is needed because squaring would turn a
                    // negative t into light.
                    float t = 1.0f - std::fabs(r - 22.0f) / 10.0f;
                    if (t > 0) c.Over(x, y, 1, 1, 1, t * t);
                }
        },
        64.0f, BlendMode::Additive));
    d.push_back(Def("bolt", 32, 64, [](Canvas& c) {
        std::vector<P> k = {{4, 30}, {-10, 2}, {-1, 2}, {-6, -30}, {11, 6}, {2, 6}, {10, 30}};
        Shape(
            c, [k](float u, float v) { return Polygon(u, v, k); },
            Style{1.0f, 0.85f, kOutline, 2.0f, 3.0f, 0.12f});
    }));
    // ---- the hero's gear, as the ending's figure wears it ----
    // A loaf of a sword: a rounded crust with baked-in scores, on a short hilt.
    d.push_back(Def("sword_bread", 128, 32,
                    [](Canvas& c) {
                        Shape(
                            c, [](float u, float v) { return Ellipse(u, v, 16, 0, 46, 11); },
                            Style{1.0f, 0.8f, kOutline, 2.2f, 5.0f, 0.2f});
                        // Four slanted scores 16 units apart, each leaning 8 units along the loaf.
                        for (float x : {-14.0f, 2.0f, 18.0f, 34.0f})
                            Flat(
                                c, [=](float u, float v) { return Segment(u, v, x - 4, -5, x + 4, 5, 1.2f); },
                                0.55f, 0.8f);
                        Shape(
                            c, [](float u, float v) { return Box(u, v, -32, 0, 3.5f, 13, 2); },
                            Style{0.9f, 0.7f, kOutline, 2.0f, 2.0f, 0.12f});
                        Shape(
                            c, [](float u, float v) { return Box(u, v, -46, 0, 11, 4.5f, 2.5f); },
                            Style{0.7f, 0.55f, kOutline, 2.0f, 2.0f, 0.1f});
                        Shape(
                            c, [](float u, float v) { return Circle(u, v, -59, 0, 4.5f); },
                            Style{0.95f, 0.75f, kOutline, 1.8f, 2.0f, 0.1f});
                    },
                    64.0f, BlendMode::Alpha, {0.25f, 0.5f}));
    // A saw: a straight blade whose upper edge is a row of teeth.
    d.push_back(Def("sword_saw", 128, 32,
                    [](Canvas& c) {
                        std::vector<P> blade = {{-26, -8}, {56, -8}, {62, 2}};
                        // Having gone along the back to the tip, the outline returns over the
                        // teeth: peaks at y = 12 from x = 56 down to -16, each followed by a
                        // valley at 6. The corner added after the loop brings it back to the hilt.
                        for (int i = 0; i < 9; ++i) {
                            const float x = 56.0f - 9.0f * float(i);
                            blade.push_back({x, 12});
                            blade.push_back({x - 4.5f, 6});
                        }
                        blade.push_back({-26, 6});
                        Shape(
                            c, [blade](float u, float v) { return Polygon(u, v, blade); },
                            Style{1.0f, 0.78f, kOutline, 2.2f, 3.0f, 0.15f});
                        Flat(
                            c, [](float u, float v) { return Circle(u, v, 30, -1, 2.5f); }, kOutline, 0.8f);
                        Shape(
                            c, [](float u, float v) { return Box(u, v, -30, 0, 4, 15, 2); },
                            Style{0.92f, 0.7f, kOutline, 2.0f, 2.0f, 0.12f});
                        Shape(
                            c, [](float u, float v) { return Box(u, v, -45, 0, 12, 4.5f, 2.5f); },
                            Style{0.7f, 0.55f, kOutline, 2.0f, 2.0f, 0.1f});
                        Shape(
                            c, [](float u, float v) { return Circle(u, v, -59, 0, 4.5f); },
                            Style{0.95f, 0.75f, kOutline, 1.8f, 2.0f, 0.1f});
                    },
                    64.0f, BlendMode::Alpha, {0.25f, 0.5f}));
    // A winged blade: a slim edge with a feathered guard swept back over the grip.
    d.push_back(Def(
        "sword_wing", 128, 32,
        [](Canvas& c) {
            std::vector<P> blade = {{62, 0}, {44, 6}, {-20, 5}, {-20, -5}, {44, -6}};
            Shape(
                c, [blade](float u, float v) { return Polygon(u, v, blade); },
                Style{1.0f, 0.8f, kOutline, 2.2f, 3.0f, 0.15f});
            for (int i = 0; i < 3; ++i) {
                // Each further pair of feathers sits 6 units nearer the grip, 3 further from the
                // middle line and 2 shorter on each side, and overlaps the pair before.
                const float k = float(i);
                Shape(
                    c, [=](float u, float v) { return Ellipse(u, v, -26 - 6 * k, 7 + 3 * k, 13 - 2 * k, 4); },
                    Style{1.0f, 0.85f, kOutline, 1.6f, 2.0f, 0.1f});
                Shape(
                    c,
                    [=](float u, float v) { return Ellipse(u, v, -26 - 6 * k, -7 - 3 * k, 13 - 2 * k, 4); },
                    Style{1.0f, 0.85f, kOutline, 1.6f, 2.0f, 0.1f});
            }
            Shape(
                c, [](float u, float v) { return Box(u, v, -45, 0, 12, 4, 2.5f); },
                Style{0.7f, 0.55f, kOutline, 2.0f, 2.0f, 0.1f});
            Shape(
                c, [](float u, float v) { return Circle(u, v, -59, 0, 4.5f); },
                Style{0.95f, 0.75f, kOutline, 1.8f, 2.0f, 0.1f});
        },
        64.0f, BlendMode::Alpha, {0.25f, 0.5f}));
    // A round wooden buckler with a boss and a rim.
    d.push_back(Def("shield_basic", 64, 64, [](Canvas& c) {
        Shape(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 28); },
            Style{0.9f, 0.7f, kOutline, 2.5f, 5.0f, 0.15f});
        Flat(
            c, [](float u, float v) { return std::fabs(Circle(u, v, 0, 0, 21)) - 1.2f; }, kOutline, 0.6f);
        Shape(
            c, [](float u, float v) { return Circle(u, v, 0, 0, 8); },
            Style{1.0f, 0.8f, kOutline, 2.0f, 3.0f, 0.2f});
    }));
    // A tall kite shield with a star at its heart.
    d.push_back(Def("shield_magic", 64, 64, [](Canvas& c) {
        std::vector<P> kite = {{0, 30}, {24, 20}, {20, -6}, {0, -30}, {-20, -6}, {-24, 20}};
        Shape(c, [kite](float u, float v) { return Polygon(u, v, kite) - 1.0f; });
        std::vector<P> s = Star(5, 13, 5.5f);
        // Raises the star from the origin to the broader upper part of the kite. This has to
        // happen before the lambda below copies the points.
        for (P& q : s) q.y += 4;
        Shape(
            c, [s](float u, float v) { return Polygon(u, v, s); },
            Style{0.7f, 0.55f, kOutline, 1.6f, 2.0f, 0.1f});
    }));
    // A soft pointed cap with a turned-up brim.
    d.push_back(Def("hat_basic", 64, 48, [](Canvas& c) {
        std::vector<P> cone = {{-20, -10}, {22, -10}, {8, 22}};
        Shape(c, [cone](float u, float v) { return Polygon(u, v, cone) - 2.0f; });
        // The brim reaches up to -9 and covers the foot of the cone.
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, -14, 28, 5, 4); },
            Style{0.85f, 0.65f, kOutline, 2.2f, 2.0f, 0.12f});
        Shape(
            c, [](float u, float v) { return Circle(u, v, 9, 21, 4); },
            Style{1.0f, 0.85f, kOutline, 1.6f, 2.0f, 0.1f});
    }));
    // The dome of a helmet with a crest along its top.
    d.push_back(Def("hat_helm", 64, 48, [](Canvas& c) {
        Shape(
            c, [](float u, float v) { return std::max(Ellipse(u, v, 0, -12, 27, 26), -(v + 14)); },
            Style{1.0f, 0.75f, kOutline, 2.4f, 5.0f, 0.2f});
        Shape(
            c, [](float u, float v) { return Ellipse(u, v, -2, 12, 18, 5); },
            Style{0.75f, 0.55f, kOutline, 2.0f, 2.0f, 0.1f});
        Flat(
            c, [](float u, float v) { return Segment(u, v, -20, -10, 20, -10, 1.2f); }, kOutline, 0.6f);
    }));
    // A visor that covers the face, a dark slit to see through.
    d.push_back(Def("helm", 64, 32, [](Canvas& c) {
        Shape(
            c, [](float u, float v) { return Box(u, v, 0, 0, 28, 12, 6); },
            Style{1.0f, 0.75f, kOutline, 2.2f, 3.0f, 0.2f});
        Flat(
            c, [](float u, float v) { return Box(u, v, 0, 1, 20, 2.5f, 2.5f); }, kOutline);
        for (float x : {-18.0f, 18.0f})
            Flat(
                c, [=](float u, float v) { return Circle(u, v, x, -6, 1.8f); }, kOutline, 0.8f);
    }));
    // The bare face: two eyes and a small smile, drawn dark so any body colour shows them.
    d.push_back(Def("face", 64, 32, [](Canvas& c) {
        for (float x : {-12.0f, 10.0f}) {
            Flat(
                c, [=](float u, float v) { return Ellipse(u, v, x, 3, 5, 8); }, 0.12f);
            Flat(
                c, [=](float u, float v) { return Circle(u, v, x + 1.5f, 6, 1.8f); }, 1.0f);
        }
        // A ring of radius 6 cut off above v = -6.5, which leaves its lower arc as the smile. It
        // is centred between the two eyes, at u = -1.
        Flat(
            c, [](float u, float v) { return std::max(std::fabs(Circle(u, v, -1, -4, 6)) - 1.3f, v + 6.5f); },
            0.12f);
    }));
    return d;
}

}  // namespace

// Gives file-local Build() a way out; a fresh list is made on each call, so the caller may change
// or move what it gets.
std::vector<SpriteDef> SpriteAtlas::BuiltinDefs() {
    return Build();
}

}  // namespace ember
