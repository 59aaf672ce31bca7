// The soft backdrop layer: its grid colours are what its sprites blend to at those
// points (across the period's edges too), and it covers any view exactly once,
// unblended, so nothing under it needs filling, with plain runs merged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FillMeter.h"
#include "engine/render/SoftLayer.h"
#include "engine/render/SpriteAtlas.h"
#include "tests/engine/render/ScreenTestDevice.h"

using namespace ember;

namespace {

// An opaque white square, so that what it draws depends on the stamp's tint and the blend mode
// alone.
SpriteDef Solid(const char* name, BlendMode blend) {
    SpriteDef d;
    d.name = name;
    d.width = d.height = 8;
    d.blend = blend;
    d.paint = [](Image& img) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) std::memset(img.At(x, y), 255, 4);
    };
    return d;
}

// White, fading from the middle out: a soft blob like the backdrops' own.
SpriteDef Soft(const char* name) {
    SpriteDef d;
    d.name = name;
    d.width = d.height = 32;
    d.paint = [](Image& img) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Takes the pixel's centre, hence the half, and maps the 32 pixels to about -1 to
                // 1 around the middle.
                const float dx = (float(x) + 0.5f - 16) / 16, dy = (float(y) + 0.5f - 16) / 16;
                uint8_t* p = img.At(x, y);
                p[0] = p[1] = p[2] = 255;
                // Alpha falls off with the squared distance: 253 next to the centre, 15 at the
                // middle of a side and 0 in the corners, so the blob has no visible edge.
                p[3] = uint8_t(255.0f * std::exp(-3.0f * (dx * dx + dy * dy)));
            }
    };
    return d;
}

const SpriteAtlas& TestAtlas() {
    // Built once and kept for the whole run, so sprites looked up here stay valid in whichever
    // test holds them.
    static SpriteAtlas atlas(
        {Solid("solid", BlendMode::Alpha), Solid("light", BlendMode::Additive), Soft("soft")});
    return atlas;
}

// Names a sprite in TestAtlas by string; centre and size are in the layer's own units, not pixels.
struct Stamp {
    const char* sprite;
    Vec2 center, size;
    Color tint;
};

// Fills what it is given into a meter, and notes every blend it was asked for.
class MeterDevice final : public ember::testing::ScreenTestDevice {
public:
    // Viewport and clip are passed on so that the meter counts fills within the same bounds as the
    // drawing.
    void SetViewport(const IntRect* r) override { fill.SetViewport(r); }
    void SetClipRect(const IntRect* r) override { fill.SetClipRect(r); }
    TextureHandle CreateTexture(int, int, TextureFilter, const uint8_t*) override { return {}; }
    void DrawGeometry(TextureHandle, BlendMode blend, const Vertex* v, int n, const int* idx,
                      int ni) override {
        blends.push_back(blend);
        fill.AddTriangles(v, n, idx, ni);
        // Geometry without indices takes three vertices per triangle, so the count falls back to
        // n.
        triangles += (ni > 0 ? ni : n) / 3;
        // Indices are resolved here, so ColorAt can walk plain triples of corners. Drawing without
        // indices adds nothing to this list.
        for (int i = 0; i < ni; ++i) drawn.push_back(v[idx[i]]);
    }
    void FillRect(const IntRect& r, Color32, BlendMode blend) override {
        blends.push_back(blend);
        fill.AddRect(r);
    }

    FillMeter fill;
    std::vector<BlendMode> blends;
    int triangles = 0;
    std::vector<Vertex> drawn;  // triangle corners, three a triangle

    // The colour the drawn triangles show at screen point `p` (the first one holding it).
    bool ColorAt(Vec2 p, Color& out) const {
        for (size_t t = 0; t + 2 < drawn.size(); t += 3) {
            const Vertex &a = drawn[t], &b = drawn[t + 1], &c = drawn[t + 2];
            // Twice the signed area of the triangle. Close to zero means a sliver with no inside,
            // which is skipped before it becomes a divisor.
            const float den = (b.position.y - c.position.y) * (a.position.x - c.position.x) +
                              (c.position.x - b.position.x) * (a.position.y - c.position.y);
            if (std::fabs(den) < 1e-6f) continue;
            // Weight of corner a: 1 at a, 0 along the opposite side. The three weights add up to
            // 1, so the last one follows from the other two, and a point inside has none below
            // zero.
            const float wa = ((b.position.y - c.position.y) * (p.x - c.position.x) +
                              (c.position.x - b.position.x) * (p.y - c.position.y)) /
                             den;
            const float wb = ((c.position.y - a.position.y) * (p.x - c.position.x) +
                              (a.position.x - c.position.x) * (p.y - c.position.y)) /
                             den;
            const float wc = 1 - wa - wb;
            // A slight slack below zero, so a point on the edge shared by two triangles is not
            // missed by both through rounding.
            const float e = -1e-3f;
            if (wa < e || wb < e || wc < e) continue;
            // Blends one channel of the three corners by the weights. The result stays on the 0 to
            // 255 scale, not the 0 to 1 that Color otherwise holds here, so it can be compared
            // with Color32 bytes.
            auto mix = [&](uint8_t Color32::*ch) {
                return wa * float(a.color.*ch) + wb * float(b.color.*ch) + wc * float(c.color.*ch);
            };
            out = Color(mix(&Color32::r), mix(&Color32::g), mix(&Color32::b), 255);
            return true;
        }
        return false;
    }
};

}  // namespace

// A 10 x 10 period of one-unit cells over a dark grey base.
TEST(SoftLayer, GridColoursAreWhatTheStampsBlendTo) {
    struct Row {
        const char* name;
        std::vector<Stamp> stamps;
        int i, j;
        Color32 expected;
    };
    const Color red(1, 0, 0, 0.5f), blue(0, 0, 1, 0.5f), light(1, 1, 1, 0.4f);
    // Half red over the 0.2 base gives red 0.2 x 0.5 + 0.5 = 0.6, or 153, and 0.1, or 26, for the
    // others. Half blue on top halves red to 0.3, or 77. A stamp 4 wide at x = 9.5 spans 7.5 to
    // 11.5 and so comes back in at 0 to 1.5, which holds point 1. Point (15, -5) wraps to (5, 5),
    // so negative indices have to wrap upwards.
    const Row rows[] = {
        {"no stamp shows the base", {}, 5, 5, {51, 51, 51, 255}},
        {"half red over the base", {{"solid", {5, 5}, {4, 4}, red}}, 5, 5, {153, 26, 26, 255}},
        {"outside the stamp", {{"solid", {5, 5}, {4, 4}, red}}, 1, 1, {51, 51, 51, 255}},
        {"later stamps blend over earlier ones",
         {{"solid", {5, 5}, {4, 4}, red}, {"solid", {5, 5}, {4, 4}, blue}},
         5,
         5,
         {77, 13, 140, 255}},
        {"an additive sprite adds", {{"light", {5, 5}, {4, 4}, light}}, 5, 5, {153, 153, 153, 255}},
        {"a stamp past the right edge shows on the left",
         {{"solid", {9.5f, 5}, {4, 4}, red}},
         1,
         5,
         {153, 26, 26, 255}},
        {"a stamp past the bottom edge shows at the top",
         {{"solid", {5, 0.5f}, {4, 4}, red}},
         5,
         9,
         {153, 26, 26, 255}},
        {"grid points repeat with the period", {{"solid", {5, 5}, {4, 4}, red}}, 15, -5, {153, 26, 26, 255}},
    };
    for (const Row& r : rows) {
        Scene scene;
        auto* layer = scene.CreateObject("layer")->AddComponent<SoftLayer>();
        layer->period = {10, 10};
        // Ten cells over a period of ten make a cell one unit wide, so a grid index is also a
        // position in the layer.
        layer->cellsX = layer->cellsY = 10;
        layer->base = Color(0.2f, 0.2f, 0.2f, 0.5f);  // drawn opaque all the same
        for (const Stamp& s : r.stamps) layer->AddStamp(TestAtlas().Get(s.sprite), s.center, s.size, s.tint);
        EXPECT_EQ(layer->PointColor(TestAtlas(), r.i, r.j), r.expected) << r.name;
    }
}

TEST(SoftLayer, CoversEveryViewExactlyOnceUnblended) {
    // The positions put the view's edges at odd places relative to the grid, on both sides of
    // zero, and shift the layer by exactly one period, -110 and 64. A changed depth alters how
    // many cells are in view.
    struct Row {
        const char* name;
        Vec3 camera, layer;
    } rows[] = {
        {"camera on the origin", {0, 0, -15}, {0, 0, 30}},
        {"camera far off, between grid points", {-1234.3f, 987.7f, -15}, {0, 0, 30}},
        {"layer moved by periods", {12.5f, -40.25f, -15}, {-110, 64, 30}},
        {"layer nearer the camera", {3, 3, -15}, {0, 0, 12}},
    };
    for (const Row& r : rows) {
        Scene scene;
        GameObject* g = scene.CreateObject("layer");
        g->transform()->SetPosition(r.layer);
        auto* layer = g->AddComponent<SoftLayer>();
        layer->period = {110, 64};
        layer->cellsX = 28;
        layer->cellsY = 16;
        layer->AddStamp(TestAtlas().Get("solid"), {50, 30}, {40, 20}, Color(1, 1, 1, 0.3f));
        MeterDevice device;
        // The meter needs the output size before the first fill, as overdraw is measured against
        // it.
        device.fill.Reset(1280, 720);
        SpriteBatch batch(&device);
        CameraView view;
        view.position = r.camera;
        view.pixelRect = {0, 0, 1280, 720};
        const IntRect clip{0, 0, 1280, 720};
        device.SetClipRect(&clip);
        // The context is put together by hand, so Draw runs without a Renderer and what the device
        // records comes from this layer alone.
        DrawContext ctx{view, batch, TestAtlas(), nullptr, 0};
        layer->Draw(ctx);
        // The batch may still hold geometry after Draw; the meter and the blend list are complete
        // only once it is flushed.
        batch.Flush();
        // 1.0 means the filled area equals the output: a gap would pull it below, overlapping
        // quads would push it above.
        EXPECT_NEAR(device.fill.overdraw(), 1.0, 1e-4) << r.name;
        // With no draws recorded, the loop over blend modes would pass without checking anything.
        ASSERT_FALSE(device.blends.empty()) << r.name;
        for (BlendMode b : device.blends) EXPECT_EQ(b, BlendMode::None) << r.name;
        // Rows of the plain base away from the one stamp are single quads.
        const Rect seen = view.VisibleRect(r.layer.z);
        // Number of grid cells in view, each about 3.93 x 4 units. Drawn singly they would take
        // two triangles apiece, so fewer triangles than cells means more than two cells to a quad
        // on average.
        const float cells = (seen.w / (110.0f / 28)) * (seen.h / (64.0f / 16));
        EXPECT_LT(float(device.triangles), cells) << r.name;
    }
}

// Soft blobs over the base leave smooth ramps: neighbouring cells merge into larger
// quads where those quads still show every grid point's colour.
TEST(SoftLayer, MergedQuadsShowEveryGridColour) {
    Scene scene;
    GameObject* g = scene.CreateObject("layer");
    g->transform()->SetPosition({0, 0, 30});
    auto* layer = g->AddComponent<SoftLayer>();
    layer->period = {110, 64};
    layer->cellsX = 28;
    layer->cellsY = 16;
    layer->base = Color::FromBytes(30, 44, 104);
    const Color light = Color::FromBytes(90, 120, 200, 80);
    // The third blob spans 75 to 115 in x and so crosses the period's edge at 110, which puts the
    // wrapped part under test as well.
    for (Vec2 c : {Vec2{20, 15}, Vec2{60, 40}, Vec2{95, 20}})
        layer->AddStamp(TestAtlas().Get("soft"), c, {40, 28}, light);
    MeterDevice device;
    device.fill.Reset(1280, 720);
    SpriteBatch batch(&device);
    CameraView view;
    // An off-grid camera keeps grid points from lining up with the view's edges.
    view.position = {7.3f, 11.6f, -15};
    view.pixelRect = {0, 0, 1280, 720};
    DrawContext ctx{view, batch, TestAtlas(), nullptr, 0};
    layer->Draw(ctx);
    batch.Flush();
    const float cw = 110.0f / 28, ch = 64.0f / 16;
    const Rect seen = view.VisibleRect(30);
    int points = 0;
    // Starts at the first grid line past the view's lower edge: with seen.y = -5 and cells 4 high,
    // floor(-1.25) + 1 is -1, the line at -4. Points on or outside the edge are left out, since no
    // triangle need cover them.
    for (int j = int(std::floor(seen.y / ch)) + 1; float(j) * ch < seen.y + seen.h; ++j)
        for (int i = int(std::floor(seen.x / cw)) + 1; float(i) * cw < seen.x + seen.w; ++i) {
            Color shown;
            // The layer sits at x = y = 0, so grid point (i, j) lies at (i x cw, j x ch) in the
            // world. It is projected through the same view that drew the layer.
            ASSERT_TRUE(device.ColorAt(view.WorldToScreen({float(i) * cw, float(j) * ch, 30}), shown))
                << i << " " << j;
            const Color32 own = layer->PointColor(TestAtlas(), i, j);
            // A merged quad may miss a point's own colour by up to kSmoothLevels on the 0 to 255
            // scale. The extra 0.01 covers rounding in the interpolation.
            EXPECT_NEAR(shown.r, float(own.r), SoftLayer::kSmoothLevels + 0.01f) << i << " " << j;
            EXPECT_NEAR(shown.g, float(own.g), SoftLayer::kSmoothLevels + 0.01f) << i << " " << j;
            EXPECT_NEAR(shown.b, float(own.b), SoftLayer::kSmoothLevels + 0.01f) << i << " " << j;
            ++points;
        }
    // Makes sure the loops visited a real share of the grid; with few points the checks above
    // would prove little.
    EXPECT_GT(points, 200);
    // The ramps are not flat, yet most cells share a quad.
    EXPECT_LT(device.triangles, points / 2);
}
